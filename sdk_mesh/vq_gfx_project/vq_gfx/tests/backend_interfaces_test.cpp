// The abstract classes' defaults, the two composed command-buffer slots and
// the dummy backend's answers.
#include "sdk_mesh/vq_gfx_project/vq_gfx/backend.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/command_buffer.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dummy_backend.hpp"

namespace {

using namespace vq_gfx;

std::string logic_error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "";
}

// Descriptions whose members belong to the Direct3D 12 pipelines cross the
// interface by reference only; none of these operations reads them.
template <typename T>
const T& opaque() {
    alignas(16) static const unsigned char storage[256] = {};
    return reinterpret_cast<const T&>(storage);
}

TEST(mesh_backend_interfaces, open_base_slots_throw_not_implemented) {
    backend base;
    const std::pair<const char*, std::function<void()>> slots[] = {
        {"name", [&] { (void)base.name(); }},
        {"shading_language", [&] { (void)base.shading_language(); }},
        {"work_manager", [&] { base.work_manager(); }},
        {"universal_queue", [&] { base.universal_queue(); }},
        {"copy_queue(mask)", [&] { base.copy_queue(1); }},
        {"create_pixel_shader", [&] { base.create_pixel_shader("p", "", "main"); }},
        {"create_mesh_shader", [&] { base.create_mesh_shader("m", "", "main"); }},
        {"create_buffer", [&] { base.create_buffer(resource_memory::upload, buffer_state::common, {}, {}); }},
        {"is_valid", [&] { base.is_valid(texture_handle(0)); }},
        {"map_buffer", [&] { base.map_buffer(buffer_handle(0)); }},
        {"query_buffer_binding_info", [&] { base.query_buffer_binding_info("Constants", {}); }},
        {"create_binding_layout", [&] { base.create_binding_layout({}); }},
        {"create_binding_set with contents", [&] { base.create_binding_set({}, "Set", binding_set_contents()); }},
        {"create_mesh_shading_pipeline",
         [&] { base.create_mesh_shading_pipeline(opaque<mesh_shading_pipeline_state_desc>(), {}, {}); }},
        {"query_feature_support", [&] { base.query_feature_support(); }},
        {"read_timestamps", [&] { base.read_timestamps({}, 0, 0, nullptr); }},
    };
    for (const auto& [slot, call] : slots) EXPECT_EQ(logic_error_of(call), "not implemented") << slot;
    EXPECT_EQ(base.node_count(), 1u);

    command_queue queue;
    EXPECT_EQ(logic_error_of([&] { queue.type(); }), "Not implemented");

    gpu_work_manager manager;
    gpu_work_pool pool;
    EXPECT_EQ(logic_error_of([&] { manager.create_pool(nullptr, 0, 0, false); }), "not implemented");
    EXPECT_EQ(logic_error_of([&] { manager.wait_idle(); }), "not implemented");
    EXPECT_EQ(logic_error_of([&] { pool.command_buffer(0); }), "not implemented");
    EXPECT_EQ(logic_error_of([&] { pool.wait_and_reset(); }), "not implemented");
    EXPECT_EQ(pool.name(), "");
}

// A packet whose execute is the base's: it submits.
struct counting_packet final : gpu_work_packet {
    int submits = 0;
    void submit() override { ++submits; }
};

TEST(mesh_backend_interfaces, a_packet_executes_by_submitting) {
    counting_packet packet;
    packet.execute();
    EXPECT_EQ(packet.submits, 1);
    EXPECT_EQ(logic_error_of([&] { packet.wait(10u); }), "not implemented");
}

// Records the slots the composed operations reach.
struct recording_command_buffer final : command_buffer {
    std::vector<std::string> calls;
    mesh::queue_type queue_type() const override { return mesh::queue_type::universal; }
    void end() override {}
    void set_name(const char*) override {}
    void set_marker(const char*) override {}
    void begin_event(const char*) override {}
    void end_event() override {}
    void bind_binding_layout(binding_layout_handle layout) override {
        calls.push_back("bind_binding_layout " + std::to_string(layout.value));
    }
    void begin_compute_pass() override { calls.push_back("begin_compute_pass"); }
    void begin_graphics_pass(framebuffer_handle framebuffer) override {
        calls.push_back("begin_graphics_pass " + std::to_string(framebuffer.value));
    }
    using command_buffer::begin_compute_pass;
    using command_buffer::begin_graphics_pass;
};

TEST(mesh_backend_interfaces, slots_23_and_30_compose_the_pass_and_the_layout) {
    recording_command_buffer buffer;
    buffer.begin_compute_pass(binding_layout_handle(7));
    buffer.begin_graphics_pass(binding_layout_handle(3), framebuffer_handle(9));
    EXPECT_EQ(buffer.calls, (std::vector<std::string>{"begin_compute_pass", "bind_binding_layout 7",
                                                      "begin_graphics_pass 9", "bind_binding_layout 3"}));
    // Everything else of the base throws, including the render-pass begins.
    const std::pair<const char*, std::function<void()>> slots[] = {
        {"node_mask", [&] { buffer.node_mask(); }},
        {"barrier", [&] { buffer.barrier(0, nullptr, 0, nullptr); }},
        {"begin_renderpass", [&] { buffer.begin_renderpass({}); }},
        {"dispatch_mesh", [&] { buffer.dispatch_mesh(1, 1, 1); }},
        {"set_blend_constants", [&] { buffer.set_blend_constants(0, 0, 0, 0); }},
        {"draw", [&] { buffer.draw(3, 1, 0, 0); }},
        {"reset_state", [&] { buffer.reset_state(); }},
    };
    for (const auto& [slot, call] : slots) EXPECT_EQ(logic_error_of(call), "not implemented") << slot;
}

// Records the two slots the non-virtual create_binding_set calls.
struct set_recording_backend final : backend {
    std::vector<std::string> calls;
    binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& name) override {
        calls.push_back("create " + std::to_string(layout.value) + " " + name);
        return binding_set_handle(41);
    }
    void update_binding_set(binding_set_handle set, const binding_set_contents& contents) override {
        calls.push_back("update " + std::to_string(set.value) + " " + std::to_string(contents.buffers.size()));
    }
    using backend::create_binding_set;
};

TEST(mesh_backend_interfaces, create_binding_set_with_contents_creates_then_updates_the_new_set) {
    set_recording_backend b;
    binding_set_contents contents;
    contents.set_buffer("Constants", buffer_handle(2), buffer_view_desc(256));
    EXPECT_EQ(b.create_binding_set(binding_layout_handle(5), "Set0", contents), binding_set_handle(41));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"create 5 Set0", "update 41 1"}));
}

class mesh_dummy_backend : public ::testing::Test {
protected:
    feature_support features() const {
        feature_support f;
        f.mesh_shaders = true;
        f.wave_lane_count_min = 32;
        return f;
    }
    backend_settings settings;  // cache off: nothing is compiled to disk
    dummy_backend dummy{settings, shader_compilation_options{}, features()};
};

TEST_F(mesh_dummy_backend, answers_dummy_and_zero_from_every_creation) {
    EXPECT_EQ(dummy.name(), "dummy");
    EXPECT_EQ(dummy.shading_language(), "hlsl");
    EXPECT_EQ(dummy.node_count(), 1u);
    ASSERT_NE(dummy.work_manager(), nullptr);
    EXPECT_EQ(dummy.work_manager()->create_pool(nullptr, 0, 0, true), nullptr);
    dummy.work_manager()->wait_idle();
    EXPECT_EQ(dummy.universal_queue(), nullptr);
    EXPECT_EQ(dummy.compute_queue(1), nullptr);
    EXPECT_EQ(dummy.copy_queue(), nullptr);

    EXPECT_EQ(dummy.create_buffer(resource_memory::upload, buffer_state::common, {64, 0}, {}), buffer_handle(0));
    EXPECT_EQ(dummy.create_buffer(resource_memory::upload, buffer_state::common, {64, 0}, 1, {}), buffer_handle(0));
    EXPECT_EQ(dummy.create_texture(resource_memory::device_local, texture_state::common, {}, nullptr),
              texture_handle(0));
    EXPECT_EQ(dummy.create_texture(resource_memory::device_local, texture_state::common, {}, 1, nullptr),
              texture_handle(0));
    EXPECT_TRUE(dummy.is_valid(buffer_handle(5)));
    EXPECT_EQ(dummy.map_buffer(buffer_handle(0)), nullptr);
    EXPECT_TRUE(dummy.read_buffer({}, buffer_state::common, 0, 16).empty());
    const texture_readback readback = dummy.read_texture({}, texture_state::common, 0);
    EXPECT_EQ(readback.width + readback.height + readback.size, 0u);
    EXPECT_TRUE(readback.data.empty());
    EXPECT_EQ(dummy.create_binding_layout({}), binding_layout_handle(0));
    EXPECT_EQ(dummy.create_binding_set(binding_layout_handle(0), "Set", binding_set_contents()), binding_set_handle(0));
    EXPECT_EQ(dummy.create_framebuffer_blueprint(opaque<renderpass_desc>()), framebuffer_blueprint_handle(0));
    EXPECT_EQ(dummy.create_framebuffer(opaque<framebuffer_desc>()), framebuffer_handle(0));
    EXPECT_EQ(dummy.create_renderpass(opaque<multipass_renderpass_desc>()), renderpass_handle(0));
    EXPECT_EQ(dummy.create_renderpass_framebuffer(opaque<multipass_framebuffer_desc>()),
              renderpass_framebuffer_handle(0));
    EXPECT_EQ(dummy.create_graphics_pipeline(opaque<graphics_pipeline_state_desc>(), {}, renderpass_handle(0), 0),
              graphics_pipeline_handle(0));
    EXPECT_EQ(dummy.create_graphics_pipeline(opaque<graphics_pipeline_state_desc>(), {}, {}),
              graphics_pipeline_handle(0));
    EXPECT_EQ(dummy.create_compute_pipeline({}, {}), compute_pipeline_handle(0));
    EXPECT_EQ(dummy.create_query_heap(query_type::timestamp, 8), query_heap_handle(0));
    EXPECT_EQ(dummy.create_query_result_buffer(query_type::occlusion, 8), buffer_handle(0));
}

TEST_F(mesh_dummy_backend, reports_fixed_binding_format_and_feature_answers) {
    EXPECT_EQ(dummy.query_buffer_binding_info("Anything", binding_layout_handle(0)),
              (buffer_binding_info{2, 4, 0, 0, 1, false}));
    std::uint32_t texture_capabilities = 0;
    std::uint32_t buffer_capabilities = 0;
    dummy.query_format_support(resource_format::bc7_srgb_block, texture_capabilities, buffer_capabilities);
    EXPECT_EQ(texture_capabilities, ~0u);
    EXPECT_EQ(buffer_capabilities, ~0u);
    EXPECT_EQ(dummy.query_feature_support(), features());
}

TEST_F(mesh_dummy_backend, what_it_cannot_do_is_not_implemented) {
    const std::pair<const char*, std::function<void()>> slots[] = {
        {"create_mesh_shader", [&] { dummy.create_mesh_shader("m", "", "main"); }},
        {"create_amplification_shader", [&] { dummy.create_amplification_shader("a", "", "main"); }},
        {"release_buffers", [&] { dummy.release_buffers(0, nullptr); }},
        {"release_textures", [&] { dummy.release_textures(0, nullptr); }},
        {"create_mesh_shading_pipeline",
         [&] { dummy.create_mesh_shading_pipeline(opaque<mesh_shading_pipeline_state_desc>(), {}, {}); }},
    };
    for (const auto& [slot, call] : slots) EXPECT_EQ(logic_error_of(call), "not implemented") << slot;
}

}  // namespace
