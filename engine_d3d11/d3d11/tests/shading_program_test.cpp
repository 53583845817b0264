#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine_d3d11/d3d11/constant_updater.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/pipeline_bindings.hpp"
#include "engine_d3d11/d3d11/shader_reflection.hpp"
#include "engine_d3d11/d3d11/shading_program_builder.hpp"
#include "engine_d3d11/d3d11/shading_program_cache.hpp"
#include "engine_d3d11/d3d11/tessellation_constants.hpp"
#include "engine_d3d11/d3d11/tests/factory_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

const char* const vertex_source = R"(
cbuffer per_draw : register(b0) { float4 offset; float scale; };
float4 VS(uint id : SV_VertexID) : SV_Position { return float4(id, 0, 0, 1) * scale + offset; })";

const char* const pixel_source = R"(
cbuffer per_draw : register(b0) { float4 offset; float scale; };
float4 PS() : SV_Target { return offset * scale; })";

// The same name, another size.
const char* const wider_pixel_source = R"(
cbuffer per_draw : register(b0) { float4 offset; float scale; float4 tint; };
float4 PS() : SV_Target { return offset * scale + tint; })";

const char* const hull_source = R"(
struct patch_constants { float edges[3] : SV_TessFactor; float inside : SV_InsideTessFactor; };
struct control_point { float4 position : SV_Position; };
patch_constants constants(InputPatch<control_point, 3> patch) {
    patch_constants c; c.edges[0] = c.edges[1] = c.edges[2] = 1; c.inside = 1; return c; }
[domain("tri")] [partitioning("integer")] [outputtopology("triangle_cw")] [outputcontrolpoints(3)]
[patchconstantfunc("constants")]
control_point HS(InputPatch<control_point, 3> patch, uint i : SV_OutputControlPointID) { return patch[i]; })";

// A small HLSL source record of the material and geometry builders.
struct test_source final : hlsl_source {
    explicit test_source(std::string t) : text(std::move(t)) {}
    const std::string& hlsl_text() const override { return text; }
    std::string text;
};

std::shared_ptr<const hlsl_source> source(const char* text) { return std::make_shared<test_source>(text); }

class D3D11ShadingProgram : public factory_fixture {};

TEST_F(D3D11ShadingProgram, StagesDeclaringOneLayoutShareOneBuffer) {
    shading_program_builder builder(*factory, "shared_constants");
    builder.compile_vertex_shader("VS", vertex_source);
    builder.compile_pixel_shader("PS", pixel_source);
    const auto program = builder.build();
    const auto& vertex = program->constant_buffers(shader_type::vertex);
    const auto& pixel = program->constant_buffers(shader_type::pixel);
    ASSERT_EQ(vertex.size(), 1u);
    ASSERT_EQ(pixel.size(), 1u);
    EXPECT_EQ(vertex[0], pixel[0]);
    EXPECT_EQ(program->distinct_constant_buffers(), 1u);
    EXPECT_EQ(vertex[0]->reflection()->name(), "per_draw");
    EXPECT_TRUE(program->constant_buffers(shader_type::geometry).empty());
    EXPECT_EQ(program->shaders().vertex, builder.shaders().vertex);

    shading_program_builder wider(*factory, "wider_constants");
    wider.compile_vertex_shader("VS", vertex_source);
    wider.compile_pixel_shader("PS", wider_pixel_source);
    const auto two = wider.build_owned();
    ASSERT_EQ(two->constant_buffers(shader_type::pixel).size(), 1u);
    EXPECT_NE(two->constant_buffers(shader_type::vertex)[0], two->constant_buffers(shader_type::pixel)[0]);
    EXPECT_EQ(two->distinct_constant_buffers(), 2u);
    // Buffers of a program are its own: the same shaders in another program
    // get buffers of their own.
    EXPECT_NE(two->constant_buffers(shader_type::vertex)[0], vertex[0]);
}

TEST_F(D3D11ShadingProgram, AStageWithMoreThanFiveConstantBuffersIsRefused) {
    std::string text;
    std::string sum = "0";
    for (int i = 0; i < 6; ++i) {
        text += "cbuffer block" + std::to_string(i) + " : register(b" + std::to_string(i) + ") { float4 v" +
                std::to_string(i) + "; };\n";
        sum += " + v" + std::to_string(i);
    }
    text += "float4 PS() : SV_Target { return " + sum + "; }";
    shading_program_builder builder(*factory, "six_blocks");
    builder.compile_pixel_shader("PS", text);
    EXPECT_THROW(builder.build(), d3d11_error);
}

class D3D11ShadingProgramCache : public factory_fixture {
public:
    void SetUp() override {
        factory_fixture::SetUp();
        cache.emplace(*factory);
    }
    void TearDown() override {
        cache.reset();
        factory_fixture::TearDown();
    }
    std::optional<shading_program_cache> cache;
};

TEST_F(D3D11ShadingProgramCache, KeysAreTheFourRecordsNotTheName) {
    const auto vs = source(vertex_source);
    const auto ps = source(pixel_source);
    shading_program* first = cache->get({vs, nullptr, nullptr, ps, "first"});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->get({vs, nullptr, nullptr, ps, "second"}), first);
    EXPECT_EQ(cache->writable_size(), 1u);
    EXPECT_NE(first->shaders().vertex, nullptr);
    EXPECT_NE(first->shaders().pixel, nullptr);
    EXPECT_EQ(first->shaders().geometry, nullptr);
    EXPECT_EQ(first->shaders().compute, nullptr);

    // An empty hull record is no hull stage, but another key.
    shading_program* empty_hull = cache->get({vs, source(""), nullptr, ps, "empty hull"});
    EXPECT_NE(empty_hull, first);
    EXPECT_EQ(empty_hull->shaders().hull, nullptr);
    shading_program* hull = cache->get({vs, source(hull_source), nullptr, nullptr, "hull"});
    EXPECT_NE(hull->shaders().hull, nullptr);
    EXPECT_EQ(hull->shaders().pixel, nullptr);

    EXPECT_THROW(cache->get({nullptr, nullptr, nullptr, ps, "no vertex"}), d3d11_error);
    EXPECT_THROW(cache->get({source("float4 VS() : SV_Position { return undefined; }"), nullptr, nullptr, nullptr,
                             "broken"}),
                 compilation_error);
    EXPECT_EQ(cache->writable_size(), 3u) << "a failed build inserts nothing";
}

TEST_F(D3D11ShadingProgramCache, AfterSynchronizeAProgramIsFoundWithoutTheLock) {
    const auto vs = source(vertex_source);
    shading_program* program = cache->get({vs, nullptr, nullptr, nullptr, "frame one"});
    EXPECT_EQ(cache->locked_lookups(), 1u);
    EXPECT_EQ(cache->get({vs, nullptr, nullptr, nullptr, "frame one"}), program);
    EXPECT_EQ(cache->locked_lookups(), 2u) << "the writable map is read under the lock";
    cache->synchronize();
    EXPECT_EQ(cache->read_only_size(), 1u);
    EXPECT_EQ(cache->writable_size(), 0u);
    EXPECT_EQ(cache->get({vs, nullptr, nullptr, nullptr, "frame two"}), program);
    EXPECT_EQ(cache->locked_lookups(), 2u);
}

TEST_F(D3D11ShadingProgramCache, ARecordKeptByTheCacheIsNeverMistakenForANewOne) {
    auto vs = source(vertex_source);
    const shading_program* old = cache->get({vs, nullptr, nullptr, nullptr, "old"});
    const hlsl_source* old_address = vs.get();
    vs.reset();  // the builder lets its record go; the cache still holds it
    const auto other = source("float4 VS(uint id : SV_VertexID) : SV_Position { return float4(id, 1, 0, 1); }");
    EXPECT_NE(other.get(), old_address);
    const shading_program* fresh = cache->get({other, nullptr, nullptr, nullptr, "new"});
    EXPECT_NE(fresh, old);
    EXPECT_NE(fresh->shaders().vertex, old->shaders().vertex);
}

TEST_F(D3D11ShadingProgramCache, TwoThreadsMissingOneKeyBuildItOnce) {
    // The compiler serves one thread at a time; a program the other thread
    // waits for is built while the first holds the lock, so both get it.
    const auto vs = source(vertex_source);
    const auto ps = source(pixel_source);
    shading_program* seen[2] = {};
    std::thread a([&] { seen[0] = cache->get({vs, nullptr, nullptr, ps, "a"}); });
    std::thread b([&] { seen[1] = cache->get({vs, nullptr, nullptr, ps, "b"}); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(cache->writable_size(), 1u);
    EXPECT_EQ(factory->shaders().vertex_cache().writable_size(), 1u);
}

TEST_F(D3D11ShadingProgram, TessellationBlockPlacesEightFloatsInFortyEightBytes) {
    const auto block = make_tessellation_constants(*factory);
    const auto& constants = block->constants();
    ASSERT_EQ(constants.size(), 8u);
    const char* names[] = {"TessellationFactor", "TessellationDistanceSteepnessExponent", "DisplacementScale",
                           "DisplacementBias", "DisplacementMapStepThreshold", "TessellationDistancePoint",
                           "TessellationViewHeightToPixelsScale", "TessellationViewDistanceToWScaleBias"};
    const std::uint64_t offsets[] = {0, 4, 8, 12, 16, 20, 32, 36};
    const std::uint64_t sizes[] = {4, 4, 4, 4, 4, 12, 4, 8};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(constants[i].name.index(), factory->symbol(names[i]).index());
        EXPECT_EQ(constants[i].offset, offsets[i]);
        EXPECT_EQ(constants[i].size, sizes[i]);
    }
    D3D11_BUFFER_DESC desc{};
    block->buffer()->native()->GetDesc(&desc);
    EXPECT_EQ(desc.ByteWidth, 48u);
    EXPECT_EQ(desc.Usage, D3D11_USAGE_DYNAMIC);
    EXPECT_EQ(desc.BindFlags, static_cast<UINT>(D3D11_BIND_CONSTANT_BUFFER));
    EXPECT_EQ(desc.CPUAccessFlags, static_cast<UINT>(D3D11_CPU_ACCESS_WRITE));
    EXPECT_EQ(desc.MiscFlags, 0u);
    EXPECT_EQ(desc.StructureByteStride, 0u);

    const detail_tessellation_constants holder(*factory);
    EXPECT_STREQ(detail_tessellation_constants::name, "DetailTessellationConstants");
    ASSERT_NE(holder.buffer, nullptr);
    EXPECT_NE(holder.buffer, block);
    EXPECT_EQ(holder.word, 0u);
    EXPECT_EQ(holder.attached, nullptr);
}

TEST_F(D3D11ShadingProgram, FailedTessellationBufferThrowsTheDeviceError) {
    platform::scoped_faults faults;
    platform::inject_fault("ID3D11Device::CreateBuffer", E_OUTOFMEMORY);
    EXPECT_THROW(make_tessellation_constants(*factory), function_error);
}

TEST_F(D3D11ShadingProgram, DrawsOnADeferredContextAndExecutesOnTheImmediateOne) {
    shading_program_builder builder(*factory, "end_to_end");
    builder.compile_vertex_shader("VS", vertex_source);
    builder.compile_pixel_shader("PS", pixel_source);
    const auto program = builder.build();
    const auto& constants = program->constant_buffers(shader_type::vertex).at(0);

    // The constants, written on the deferred context.
    auto deferred = d->resources().create_deferred_context(false);
    basic_constant_updater<float> scale(factory->symbol("scale"));
    basic_constant_updater<zel::math::vector<float, 4>> offset(factory->symbol("offset"));
    scale.set(2.0f);
    offset.set({1.0f, 2.0f, 3.0f, 4.0f});
    basic_constant_updater_source updaters;
    updaters.add(scale);
    updaters.add(offset);
    constant_updater_source* const sources[] = {&updaters};
    constants->update(sources, *deferred);

    const auto target = factory->texture_2d(target_description());
    pipeline_bindings bindings;
    bindings.shaders = program->shaders();
    bindings.constant_buffers.set(shader_type::vertex, 0, constants);
    bindings.constant_buffers.set(shader_type::pixel, 0, program->constant_buffers(shader_type::pixel).at(0));
    bindings.index_buffer = std::make_shared<basic_index_buffer>(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    bindings.input_layout = factory->input_layout(*program->shaders().vertex);
    bindings.outputs.set_render_target(0, target->views()->get_render_target_view(nullptr));
    bindings.viewports.set(0, D3D11_VIEWPORT{0, 0, 4, 4, 0, 1});
    bindings.rasterizer_state = factory->states().rasterizer_cull_none();
    bindings.apply(*deferred);
    deferred->state().commit();
    EXPECT_EQ(deferred->state().vertex.shader.applied, program->shaders().vertex->native());
    EXPECT_EQ(deferred->state().pixel.constant_buffers.applied()[0], constants->buffer()->native().get());
    deferred->native()->Draw(3, 0);
    const auto list = deferred->finish_command_list();

    const auto before = platform::d3d11::statistics(d->native());
    d->immediate_context()->execute_command_list(list.get(), false);
    const auto after = platform::d3d11::statistics(d->native());
    EXPECT_EQ(after.draws - before.draws, 1u);
    EXPECT_EQ(after.invalid_draws, before.invalid_draws);
    EXPECT_EQ(after.executed_command_lists - before.executed_command_lists, 1u);

    // The buffer holds what the updaters wrote: offset at 0, scale at 16.
    float written[5] = {};
    std::memcpy(written, platform::d3d11::resource_bytes(constants->buffer()->native().get()), sizeof written);
    EXPECT_EQ(written[0], 1.0f);
    EXPECT_EQ(written[3], 4.0f);
    EXPECT_EQ(written[4], 2.0f);

    // Reset keeps the shaders: the next pass binds them with no resources.
    bindings.reset();
    EXPECT_EQ(bindings.shaders.vertex, program->shaders().vertex);
    bindings.apply(immediate());
    EXPECT_EQ(immediate().state().vertex.shader.pending, program->shaders().vertex->native());
    EXPECT_EQ(immediate().state().vertex.constant_buffers.pending_range().count, 0u);
}

}  // namespace
