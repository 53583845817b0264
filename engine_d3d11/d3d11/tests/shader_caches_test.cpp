#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine_d3d11/d3d11/shader_caches.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;
using namespace zel::d3d11::shader_testing;

const char* const compute_source = R"(
RWStructuredBuffer<uint> counts : register(u0);
[numthreads(8, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { counts[id.x] += 1; })";

const char* const geometry_source = R"(
struct vertex { float4 position : SV_Position; };
[maxvertexcount(3)] void main(triangle vertex input[3], inout TriangleStream<vertex> output) {
    for (int i = 0; i < 3; ++i) output.Append(input[i]);
})";

std::size_t count_of(const std::vector<std::string>& lines, const std::string& call) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(call, 0) == 0; }));
}

class D3D11ShaderCaches : public context_fixture {
public:
    void SetUp() override {
        context_fixture::SetUp();
        compiler.emplace(d->level(), nullptr, false, "");
        caches.emplace(symbols, *compiler, d->resources());
    }
    void TearDown() override {
        caches.reset();
        context_fixture::TearDown();
    }
    blob compile(const std::string& source, shader_type stage, const std::string& name = "shader") {
        return compiler->compile_shader(source, "main", stage, name);
    }

    scoped_documents documents;
    zel::symbol_table symbols;
    std::optional<shader_compiler> compiler;
    std::optional<shader_caches> caches;
    platform::scoped_faults faults;
};

TEST_F(D3D11ShaderCaches, EqualBytecodeUnderTwoNamesIsOneShader) {
    const blob a = compile(tone_map_source, shader_type::pixel, "first_pass");
    const blob b = compile(tone_map_source, shader_type::pixel, "second_pass");
    const auto shader = caches->pixel_shader(a);
    EXPECT_EQ(caches->pixel_shader(b), shader);
    ASSERT_NE(shader->native(), nullptr);
    EXPECT_EQ(shader->data().profile().type, shader_type::pixel);
    EXPECT_EQ(shader->data().profile().value(), 50);
    EXPECT_EQ(shader->data().blob().bytes(), a.bytes());
    EXPECT_EQ(shader->data().reflection()->constant_buffer(0)->name(), "tone_map_constants");
    EXPECT_EQ(caches->pixel_cache().blobs().size(), 1u);

    const auto other = caches->pixel_shader(compile("float4 main() : SV_Target { return 0; }", shader_type::pixel));
    EXPECT_NE(other, shader);
    EXPECT_EQ(caches->pixel_cache().blobs().size(), 2u);
}

TEST_F(D3D11ShaderCaches, EachStageHasItsOwnCache) {
    const auto compute = caches->compute_shader(compile(compute_source, shader_type::compute));
    const auto geometry = caches->geometry_shader(compile(geometry_source, shader_type::geometry));
    const auto vertex = caches->vertex_shader(compile(vertex_source, shader_type::vertex));
    EXPECT_EQ(compute->data().profile().string(), "cs_5_0");
    EXPECT_EQ(geometry->data().profile().string(), "gs_5_0");
    EXPECT_EQ(vertex->data().profile().string(), "vs_5_0");
    EXPECT_EQ(vertex->data().reflection()->input_signature()->elements().size(), 2u);
    EXPECT_EQ(caches->compute_cache().writable_size(), 1u);
    EXPECT_EQ(caches->geometry_cache().writable_size(), 1u);
    EXPECT_EQ(caches->vertex_cache().writable_size(), 1u);
    EXPECT_EQ(caches->pixel_cache().writable_size(), 0u);

    // After the frame's merge the shaders are found without a lock.
    caches->synchronize();
    EXPECT_EQ(caches->vertex_cache().read_only_size(), 1u);
    EXPECT_EQ(caches->vertex_cache().writable_size(), 0u);
    const auto locked = caches->vertex_cache().locked_lookups();
    EXPECT_EQ(caches->vertex_shader(compile(vertex_source, shader_type::vertex)), vertex);
    EXPECT_EQ(caches->vertex_cache().locked_lookups(), locked);
}

TEST_F(D3D11ShaderCaches, StreamOutputMakesANewShaderEachTimeAndInternsInTheGeometrySet) {
    const blob vertex_blob = compile(vertex_source, shader_type::vertex);
    const auto vertex = caches->vertex_shader(vertex_blob);
    stream_output_declaration declaration;
    declaration.entries.push_back({0, "SV_Position", 0, 0, 4, 0});
    declaration.strides.push_back(16);
    const auto first = caches->geometry_shader_with_stream_output(vertex_blob, declaration);
    const auto second = caches->geometry_shader_with_stream_output(vertex_blob, declaration);
    EXPECT_NE(first, second);
    ASSERT_NE(first->native(), nullptr);
    EXPECT_NE(first->native(), second->native());
    EXPECT_EQ(first->data().profile().type, shader_type::geometry);
    EXPECT_EQ(caches->geometry_cache().blobs().size(), 1u) << "interned again in the geometry set";
    EXPECT_EQ(first->data().shared_blob(), second->data().shared_blob());
    EXPECT_NE(first->data().shared_blob(), vertex->data().shared_blob());
    EXPECT_EQ(caches->geometry_cache().writable_size(), 0u) << "cached nowhere";
}

TEST_F(D3D11ShaderCaches, FailedCreationLeavesTheCacheUnchangedAndARetrySucceeds) {
    const blob b = compile(tone_map_source, shader_type::pixel);
    for (const char* fault : {"ID3D11Device::CreatePixelShader", "D3DReflect"}) {
        SCOPED_TRACE(fault);
        platform::inject_fault(fault, static_cast<std::int64_t>(E_OUTOFMEMORY));
        EXPECT_THROW(caches->pixel_shader(b), function_error);
        EXPECT_EQ(caches->pixel_cache().writable_size(), 0u);
        EXPECT_EQ(caches->pixel_cache().blobs().size(), 1u) << "the blob stays interned";
    }
    const auto shader = caches->pixel_shader(b);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(caches->pixel_cache().writable_size(), 1u);
}

TEST_F(D3D11ShaderCaches, ThreadsAskingForOneNewBytecodeGetOneShader) {
    const blob b = compile(tone_map_source, shader_type::pixel);
    platform::d3d11::scoped_call_trace trace;
    constexpr int thread_count = 8;
    std::vector<std::shared_ptr<pixel_shader>> results(thread_count);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < thread_count; ++i) {
        threads.emplace_back([&, i] {
            // Each thread brings its own copy of the bytecode.
            const blob mine = b;
            ready.fetch_add(1);
            while (ready.load() < thread_count) std::this_thread::yield();
            results[static_cast<std::size_t>(i)] = caches->pixel_shader(mine);
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    EXPECT_EQ(count_of(platform::d3d11::call_trace(), "ID3D11Device::CreatePixelShader"), 1u);
    EXPECT_EQ(caches->pixel_cache().blobs().size(), 1u);
}

TEST(D3D11Blob, OrderedBySizeThenNameThenBytes) {
    const std::uint8_t low[] = {1, 2, 3};
    const std::uint8_t high[] = {1, 2, 4};
    const std::uint8_t longer[] = {0, 0, 0, 0};
    EXPECT_TRUE(blob(low, 3, "") < blob(high, 3, ""));
    EXPECT_FALSE(blob(high, 3, "") < blob(low, 3, ""));
    EXPECT_FALSE(blob(low, 3, "") < blob(low, 3, ""));
    EXPECT_TRUE(blob(high, 3, "") < blob(longer, 4, ""));
    // Named blobs compare by name, whatever their bytes.
    EXPECT_TRUE(blob(high, 3, "a") < blob(low, 3, "b"));
    EXPECT_FALSE(blob(low, 3, "b") < blob(high, 3, "a"));
    // A named and an unnamed blob order the same way from either side.
    EXPECT_TRUE(blob(high, 3, "") < blob(low, 3, "a"));
    EXPECT_FALSE(blob(low, 3, "a") < blob(high, 3, ""));
    const std::uint8_t bytes[] = {9};
    const blob copy(bytes, 1, "n");
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.pointer()[0], 9);
    EXPECT_NE(static_cast<const void*>(copy.pointer()), static_cast<const void*>(bytes));
}

}  // namespace
