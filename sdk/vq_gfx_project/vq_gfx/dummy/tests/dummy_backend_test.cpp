// The dummy backend: the ring of background compilations and a run that
// fills the shader cache for other backends.
#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_backend.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <stdexcept>
#include <string>

#include "engine/zel/tests/temp_folder.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/log_capture.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/file_input_stream.hpp"
#include "sdk/vq_std/file_system.hpp"

namespace {

using namespace vq_gfx;
using vq_shared::testing::error_of;
using namespace std::chrono_literals;

TEST(dummy_compilation_ring, runs_64_at_once_then_waits_for_the_oldest_and_reports_its_failure_once) {
    std::latch first(1);
    std::latch rest(1);
    dummy_compilation_ring ring;
    ring.queue([&] {
        first.wait();
        throw std::runtime_error("boom");
    });
    // 63 more never block: nothing has to finish for them to start.
    for (int i = 1; i < 64; ++i) ring.queue([&] { rest.wait(); });

    auto sixty_fifth = std::async(std::launch::async, [&] { return error_of([&] { ring.queue([] {}); }); });
    // It waits for the first compilation, which the latch holds.
    EXPECT_EQ(sixty_fifth.wait_for(50ms), std::future_status::timeout);
    first.count_down();
    EXPECT_EQ(sixty_fifth.get(), "Error compiling shader: boom");

    // The reported entry is empty now: the next creation starts there at
    // once, without waiting for the held ones or reporting again.
    auto next = std::async(std::launch::async, [&] { return error_of([&] { ring.queue([] { throw 7; }); }); });
    const bool finished = next.wait_for(10s) == std::future_status::ready;
    rest.count_down();
    ASSERT_TRUE(finished) << "the creation after a reported failure stalled";
    EXPECT_EQ(next.get(), "");

    // The ring wrapped: the entry after it is one of the held ones, now done.
    EXPECT_EQ(error_of([&] { ring.queue([] {}); }), "");
    ring.drain();
    for (int i = 0; i < 64; ++i) ring.queue([] { throw 7; });
    EXPECT_EQ(error_of([&] { ring.queue([] {}); }), "Unknown exception occurred while compiling shaders");
}

TEST(dummy_work, pools_hand_out_one_buffer_and_packet_and_complete_at_once) {
    dummy_work_manager manager;
    struct no_queue : command_queue {
    };
    no_queue queue;
    gpu_work_pool* pool = manager.create_pool(queue, 4, 0, false);
    gpu_work_pool* other = manager.create_pool(queue, 1, 0, true);
    ASSERT_NE(pool, other);
    EXPECT_EQ(pool->acquire_command_buffer(0), pool->acquire_command_buffer(5));
    EXPECT_EQ(pool->name(), "Dummy work pool");
    EXPECT_TRUE(pool->is_complete());
    command_buffer* buffer = pool->acquire_command_buffer(0);
    EXPECT_EQ(buffer->type(), 1u);
    EXPECT_EQ(buffer->native(), nullptr);
    EXPECT_EQ(buffer->reserved_query(), 0u);
    // Commands the base leaves unimplemented record nothing here.
    buffer->dispatch_mesh(1, 1, 1);
    buffer->dispatch(8, 8, 1);
    gpu_work_packet* packet = pool->create_packet(false, false);
    packet->add(buffer);
    packet->submit();
    EXPECT_EQ(packet->count(), 0u);
    EXPECT_TRUE(packet->is_submitted());
    EXPECT_TRUE(packet->wait(0));

    dummy_gpu_work_pool stranger;
    manager.destroy_pool(&stranger);  // not held: ignored
    manager.destroy_pool(pool);
    EXPECT_EQ(other->name(), "Dummy work pool");  // the last pool moved into its place and lives on
    manager.destroy_pool(other);
}

const std::string pixel_source = "float4 main(float4 p : SV_Position) : SV_Target { return p; }\n";
const std::string vertex_source = "float4 main(float4 p : POSITION) : SV_Position { return p; }\n";
const std::string compute_source = "RWStructuredBuffer<uint> o : register(u0);\n"
                                   "[numthreads(8, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { o[id.x] = id.x; }\n";
// Compiles only through DXC: the DXBC compiler does not define the marker.
const std::string dxc_only_source = "#ifndef VQ_GFX_HLSL_COMPILER_DXC\n#error needs dxc\n#endif\n" + pixel_source;

class dummy_backend_test : public ::testing::Test {
protected:
    dummy_backend_test() {
        vq_std::allow_loose_files = true;
        settings.shader_cache_folder = (temp.path() / "cache").string();
    }
    ~dummy_backend_test() override { vq_std::allow_loose_files = false; }

    zel::testing::temp_folder temp;
    backend_settings settings;
};

TEST_F(dummy_backend_test, answers_with_placeholders) {
    feature_support features;
    features.variable_rate_shading = true;
    dummy_backend dummy(settings, {}, features);
    EXPECT_EQ(dummy.name(), "dummy");
    EXPECT_EQ(dummy.type(), backend_type::dummy);
    EXPECT_EQ(dummy.universal_queue(), nullptr);
    EXPECT_NE(dynamic_cast<dummy_work_manager*>(dummy.work_manager()), nullptr);
    EXPECT_EQ(dummy.create_buffer(resource_memory::device, resource_state{}, buffer_desc{}, subresource_data{}).value,
              0u);
    EXPECT_TRUE(dummy.is_valid(buffer_handle(0)));
    EXPECT_TRUE(dummy.query_feature_support().variable_rate_shading);
    EXPECT_EQ(dummy.create_texture(resource_memory::device, resource_state{}, texture_desc{}, nullptr).value, 0u);
    EXPECT_EQ(dummy.find_binding("anything", binding_layout_handle(0)),
              (resource_info{shader_resource_type::constant_buffer, 4, 0, 0, 1}));
    std::uint32_t texture_usage = 0, buffer_usage = 0;
    dummy.format_support(resource_format{}, texture_usage, buffer_usage);
    EXPECT_EQ(texture_usage, ~0u);
    EXPECT_EQ(buffer_usage, ~0u);
    EXPECT_EQ(dummy.buffer_layout_rule(shader_resource_type::structured_buffer), 4u);
    EXPECT_EQ(dummy.shader_identifier(0, "ray_gen").size, 0u);
    EXPECT_EQ(dummy.map(buffer_handle(0)), nullptr);
    EXPECT_TRUE(dummy.read_buffer(buffer_handle(0), resource_state{}, 0, 16).empty());
    // Without targets every compilation ends at once: 65 creations go by.
    for (int i = 0; i < 65; ++i) EXPECT_EQ(dummy.create_pixel_shader("p", "not even hlsl", "main").value, 0u);
}

TEST_F(dummy_backend_test, a_run_fills_the_cache_that_a_compiler_without_compilation_reads) {
    const std::vector<dummy_compilation_target> targets = {
        // A failing DXBC target does not stop the targets after it.
        {shader_bytecode_type::dxbc, false, true, compilation_warning_mode::allow, false, false, false,
         hlsl_shader_compilation_profile::sm_5_1, ""},
        {shader_bytecode_type::dxil, false, true, compilation_warning_mode::as_errors, false, false, false,
         hlsl_shader_compilation_profile::sm_6_2, ""},
        {shader_bytecode_type::spirv, false, true, compilation_warning_mode::allow, false, false, false,
         hlsl_shader_compilation_profile::sm_6_2, "vulkan1.1"},
    };
    const vq_gfx::testing::log_capture quiet;  // the failing DXBC target logs its text
    struct shader {
        shader_type type;
        const char* name;
        const std::string* source;
    };
    const shader shaders[] = {
        {shader_type::pixel, "only_dxc", &dxc_only_source},
        {shader_type::vertex, "vertex", &vertex_source},
        {shader_type::compute, "compute", &compute_source},
    };
    {
        dummy_backend dummy(settings, targets, feature_support{});
        dummy.create_pixel_shader(shaders[0].name, *shaders[0].source, "main");
        dummy.create_vertex_shader(shaders[1].name, *shaders[1].source, "main");
        dummy.create_shader(shaders[2].type, shaders[2].name, shader_source_bundle(*shaders[2].source), "main");
    }

    shader_cache cache(shader_cache::normalize_folder(settings.shader_cache_folder), true, false, false);
    const dx12::dx_shader_compiler d3d12(&cache, hlsl_shader_compilation_profile::sm_6_2, L"", true, false, false,
                                         true);
    for (const auto& s : shaders) {
        SCOPED_TRACE(s.name);
        EXPECT_GT(d3d12.compile_shader(*s.source, "main", {}, s.type, s.name, compilation_warning_mode::as_errors,
                                       hlsl_shader_compilation_profile::none)
                      .size(),
                  0u);
        EXPECT_GT(d3d12.dxc()
                      .get_bytecode(*s.source, "main", {}, s.type, hlsl_shader_compilation_profile::sm_6_2,
                                    shader_bytecode_type::spirv, s.name, compilation_warning_mode::allow, true,
                                    false, false, false, "vulkan1.1")
                      .size(),
                  0u);
    }
}

}  // namespace

namespace {

// A reflecting target reflects a library through all its functions: the
// texture two of them read is listed for each.
TEST_F(dummy_backend_test, a_reflecting_target_keeps_a_library_s_reflection_per_function) {
    const std::string library = "Texture2D<float4> shared_texture : register(t1);\n"
                                "RWTexture2D<float4> output : register(u0);\n"
                                "struct payload { float4 color; };\n"
                                "[shader(\"raygeneration\")] void generate() {\n"
                                "    output[DispatchRaysIndex().xy] = shared_texture.Load(int3(0, 0, 0)); }\n"
                                "[shader(\"miss\")] void missed(inout payload p) {\n"
                                "    p.color = shared_texture.Load(int3(1, 0, 0)); }\n";
    const std::vector<dummy_compilation_target> targets = {
        {shader_bytecode_type::dxil, false, true, compilation_warning_mode::as_errors, false, false, true,
         hlsl_shader_compilation_profile::sm_6_3, ""},
    };
    {
        dummy_backend dummy(settings, targets, feature_support{});
        dummy.create_shader(shader_type::library, "rt_library", shader_source_bundle(library), "");
    }
    std::vector<std::filesystem::path> kept;
    for (const auto& file : std::filesystem::recursive_directory_iterator(temp.path()))
        if (file.path().extension() == ".reflection") kept.push_back(file.path());
    ASSERT_EQ(kept.size(), 1u);
    vq_std::file_input_stream in(kept[0].string());
    const auto reflection = dx12::read_reflection(in);
    std::vector<std::pair<std::string, std::int32_t>> listed;
    for (const auto& b : reflection.bindings.bindings) listed.emplace_back(b.name.text, b.register_index);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::int32_t>>{
                          {"shared_texture", 1}, {"shared_texture", 1}, {"output", 0}}));
}

}  // namespace
