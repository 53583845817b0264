// Graphics pipelines and framebuffers: input layouts, topologies, target
// formats, render-target views and transitions, the bound-pipeline cache,
// and one render pass recorded through a pool and executed.
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_pipeline_state.hpp"
#include "sdk/vq_gfx_project/vq_gfx/multipass_desc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;

std::size_t count_starting(const std::vector<std::string>& trace, const std::string& start) {
    const std::string prefix = "ID3D12GraphicsCommandList::" + start;
    return static_cast<std::size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

constexpr resource_state sampled = resource_state::pixel_shader | resource_state::shader_read;
constexpr resource_state target = resource_state::color_output | resource_state::write;
constexpr resource_state copy_source = resource_state::transfer | resource_state::read;

TEST(pipeline_state, texcoords_count_up_within_one_vertex_buffer) {
    graphics_pipeline_state_desc desc;
    desc.vertex_buffers = {
        {32, {{"POSITION", resource_format::r32g32b32_sfloat, 0}, {"TEXCOORD", resource_format::r32g32_sfloat, 12},
              {"TEXCOORD", resource_format::r32g32_sfloat, 20}}},
        {16, {{"TEXCOORD", resource_format::r32g32_sfloat, 0}, {"NORMAL", resource_format::r32g32_sfloat, 8}}},
    };
    const auto elements = native_input_layout(desc);
    ASSERT_EQ(elements.size(), 5u);
    const UINT indices[] = {0, 0, 1, 0, 0};
    const UINT slots[] = {0, 0, 0, 1, 1};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].SemanticIndex, indices[i]) << i;
        EXPECT_EQ(elements[i].InputSlot, slots[i]) << i;
    }
    EXPECT_EQ(elements[2].AlignedByteOffset, 20u);

    desc.vertex_buffers.resize(6);
    EXPECT_THROW(native_input_layout(desc), std::runtime_error);
}

TEST(pipeline_state, topologies_map_and_unknown_ones_are_refused) {
    struct row {
        std::uint32_t topology;
        D3D_PRIMITIVE_TOPOLOGY native;
        D3D12_PRIMITIVE_TOPOLOGY_TYPE type;
    };
    const row rows[] = {{1, 1, D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT},     {3, 3, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE},
                        {4, 4, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE},  {7, 11, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE},
                        {9, 13, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE}, {10, 33, D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH},
                        {13, 36, D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH}};
    for (const row& r : rows) {
        EXPECT_EQ(native_primitive_topology(static_cast<primitive_topology>(r.topology)), r.native) << r.topology;
        EXPECT_EQ(native_primitive_topology_type(static_cast<primitive_topology>(r.topology)), r.type) << r.topology;
    }
    for (std::uint32_t bad : {0u, 14u}) {
        EXPECT_NE(error_of([&] { native_primitive_topology(static_cast<primitive_topology>(bad)); })
                      .find("Unknown primitive topology"),
                  std::string::npos);
        EXPECT_NE(error_of([&] { native_primitive_topology_type(static_cast<primitive_topology>(bad)); })
                      .find("Unknown primitive topology!"),
                  std::string::npos);
    }
}

TEST(pipeline_state, depth_format_follows_the_depth_test) {
    pipeline_outputs outputs;
    outputs.depth_attachment.format = resource_format::d32_sfloat;
    depth_state depth;
    EXPECT_EQ(pipeline_depth_format(depth, outputs), DXGI_FORMAT_UNKNOWN);
    depth.test = true;
    depth.comparison = depth_comparison_function::less;
    EXPECT_EQ(pipeline_depth_format(depth, outputs), DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(native_depth_stencil_state(depth).DepthFunc, D3D12_COMPARISON_FUNC_LESS);
    rasterizer_state r;
    r.depth_bias = 5;
    r.front_face = 1;
    EXPECT_EQ(native_rasterizer_state(r).DepthBias, 0);
    EXPECT_TRUE(native_rasterizer_state(r).FrontCounterClockwise);
    r.depth_bias_enabled = true;
    EXPECT_EQ(native_rasterizer_state(r).DepthBias, 5);
}

class graphics_test : public backend_test {
protected:
    graphics_test() { make_backend(); }

    void make_pipeline(bool depth_test = false) {
        vs = backend->create_shader(
            shader_type::vertex, "fullscreen",
            shader_source_bundle("float4 main(uint id : SV_VertexID) : SV_Position {\n"
                                 "  return float4((id & 1) * 4.0 - 1.0, (id >> 1) * 4.0 - 1.0, 0, 1); }\n"),
            "main", {}, nullptr, 0, 0, 0);
        ps = backend->create_shader(shader_type::pixel, "flat",
                                    shader_source_bundle("float4 main() : SV_Target { return float4(1, 0, 0, 1); }\n"),
                                    "main", {}, nullptr, 0, 0, 0);
        binding_layout_desc layout_desc;
        layout_desc.shaders = {vs.value, ps.value};
        layout = backend->create_binding_layout(layout_desc);
        pipeline_outputs outputs;
        outputs.color_attachments = {{resource_format::r8g8b8a8_unorm, load_operation_clear, 0, sampled, target,
                                      copy_source, 0}};
        blueprint = backend->create_framebuffer_blueprint(outputs);
        graphics_pipeline_state_desc desc;
        desc.shaders = {vs.value, no_handle, no_handle, no_handle, ps.value};
        desc.rasterizer.cull_mode = rasterizer_cull_mode::none;
        desc.depth.test = depth_test;
        pipeline = backend->create_graphics_pipeline(desc, layout, blueprint);
    }

    texture_handle color_texture(std::uint32_t layers = 1) {
        texture_desc desc(resource_format::r8g8b8a8_unorm,
                          texture_usage::color_target | texture_usage::shader_resource | texture_usage::copy_source,
                          8, 8);
        desc.array_layers = layers;
        return backend->create_texture(resource_memory::device, sampled, desc, nullptr);
    }

    gpu_work_pool& pool() {
        if (!m_pool) m_pool = backend->work_manager()->create_pool(*backend->universal_queue(), 1, 0, false);
        return *m_pool;
    }

    // Closes the buffer, submits it in a packet and waits for it.
    void submit(command_buffer* buffer) {
        buffer->close();
        auto* packet = pool().create_packet(true, false);
        packet->add(buffer);
        packet->submit();
        packet->wait();
    }

    gpu_work_pool* m_pool = nullptr;
    shader_handle vs, ps;
    binding_layout_handle layout;
    framebuffer_blueprint_handle blueprint;
    graphics_pipeline_handle pipeline;
};

TEST_F(graphics_test, a_pipeline_bound_twice_sets_state_and_topology_once_until_restore_state) {
    make_pipeline();
    auto* buffer = pool().acquire_command_buffer(0);
    const platform::d3d12::scoped_call_trace trace;
    buffer->bind_graphics_pipeline(pipeline);
    buffer->bind_graphics_pipeline(pipeline);
    auto calls = platform::d3d12::call_trace();
    EXPECT_EQ(count_starting(calls, "SetPipelineState("), 1u);
    EXPECT_EQ(count_starting(calls, "IASetPrimitiveTopology(4)"), 1u);
    buffer->restore_state();
    buffer->bind_graphics_pipeline(pipeline);
    calls = platform::d3d12::call_trace();
    EXPECT_EQ(count_starting(calls, "SetPipelineState("), 2u);
    EXPECT_EQ(count_starting(calls, "IASetPrimitiveTopology(4)"), 2u);
    const std::vector<buffer_handle> many(6);
    const std::vector<std::uint32_t> zeros(6);
    EXPECT_NE(error_of([&] { buffer->bind_vertex_buffers(6, many.data(), zeros.data(), zeros.data()); })
                  .find("At most 5 vertex buffers"),
              std::string::npos);
    buffer->close();
}

TEST_F(graphics_test, framebuffer_views_are_arrays_only_for_several_or_later_layers) {
    make_pipeline();
    const auto single = color_texture(1);
    const auto layered = color_texture(2);
    struct row {
        texture_handle texture;
        attachment_view view;
        D3D12_RTV_DIMENSION dimension;
    };
    for (const row& r : {row{single, {0, 0, 1}, D3D12_RTV_DIMENSION_TEXTURE2D},
                         row{layered, {0, 0, 2}, D3D12_RTV_DIMENSION_TEXTURE2DARRAY},
                         row{layered, {0, 1, 1}, D3D12_RTV_DIMENSION_TEXTURE2DARRAY}}) {
        framebuffer_desc desc;
        desc.blueprint = blueprint;
        desc.color_textures = {r.texture};
        desc.color_views = {r.view};
        desc.clear_colors = {{0, 0, 0, 0}};
        const auto f = backend->create_framebuffer(desc);
        const auto view = platform::d3d12::descriptor_at(backend->framebuffer(f).first_render_target);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->rtv.ViewDimension, r.dimension);
    }
}

TEST_F(graphics_test, eight_targets_and_depth_keep_all_nine_transitions) {
    pipeline_outputs outputs;
    for (int i = 0; i < 8; ++i)
        outputs.color_attachments.push_back({resource_format::r8g8b8a8_unorm, 0, 0, sampled, target, sampled, 0});
    outputs.depth_attachment = {resource_format::d32_sfloat, load_operation_clear, 0, sampled,
                                resource_state::depth_stencil_test | resource_state::depth_write, sampled, 0};
    const auto b = backend->create_framebuffer_blueprint(outputs);
    framebuffer_desc desc;
    desc.blueprint = b;
    for (int i = 0; i < 8; ++i) {
        desc.color_textures.push_back(color_texture());
        desc.color_views.push_back({});
        desc.clear_colors.push_back({0, 0, 0, 0});
    }
    texture_desc depth(resource_format::d32_sfloat,
                       texture_usage::depth_stencil_target | texture_usage::shader_resource, 8, 8);
    desc.depth_texture = backend->create_texture(resource_memory::device, sampled, depth, nullptr);
    const auto f = backend->create_framebuffer(desc);
    EXPECT_EQ(backend->framebuffer(f).begin_count, 9u);
    EXPECT_EQ(backend->framebuffer(f).end_count, 9u);

    platform::d3d12::reset_barrier_mismatches();
    auto* buffer = pool().acquire_command_buffer(0);
    buffer->begin_render_pass(f);
    buffer->end_render_pass();
    submit(buffer);
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
}

TEST_F(graphics_test, a_render_pass_clears_and_draws_through_a_pool) {
    make_pipeline();
    const auto texture = color_texture();
    framebuffer_desc desc;
    desc.blueprint = blueprint;
    desc.color_textures = {texture};
    desc.color_views = {{}};
    desc.clear_colors = {{0.0f, 1.0f, 0.0f, 1.0f}};
    const auto f = backend->create_framebuffer(desc);

    platform::d3d12::reset_barrier_mismatches();
    auto* buffer = pool().acquire_command_buffer(0);
    const platform::d3d12::scoped_call_trace trace;
    buffer->begin_render_pass(layout, f);
    buffer->bind_graphics_pipeline(pipeline);
    viewport v;
    v.width = 8;
    v.height = 8;
    buffer->set_viewports(1, &v);
    buffer->draw(3, 1, 0, 0);
    buffer->end_render_pass();
    submit(buffer);
    const auto calls = platform::d3d12::call_trace();
    EXPECT_EQ(count_starting(calls, "OMSetRenderTargets(1"), 1u);
    EXPECT_EQ(count_starting(calls, "ClearRenderTargetView("), 1u);
    EXPECT_EQ(count_starting(calls, "SetGraphicsRootSignature("), 1u);
    ASSERT_EQ(count_starting(calls, "DrawInstanced(3, 1, 0, 0)"), 1u);
    for (const auto& c : calls) EXPECT_EQ(c.find("invalid"), std::string::npos) << c;
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);

    const auto pixels = backend->read_texture(texture, copy_source, 0);
    ASSERT_GE(pixels.bytes.size(), 4u);
    EXPECT_EQ(pixels.bytes[0], 0);
    EXPECT_EQ(pixels.bytes[1], 255);
    EXPECT_EQ(pixels.bytes[3], 255);
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
}

}  // namespace

namespace {

TEST_F(graphics_test, a_multipass_pass_runs_one_render_pass_per_subpass) {
    make_pipeline();
    multipass_blueprint_desc desc;
    desc.attachments = {{resource_format::r8g8b8a8_unorm, load_operation_clear, 0, sampled, copy_source},
                        {resource_format::r8g8b8a8_unorm, load_operation_clear, 0, sampled, copy_source}};
    desc.subpasses = {{{{0, target}}, -1, resource_state::none}, {{{1, target}}, -1, resource_state::none}};
    const auto blueprint_handle = backend->create_multipass_blueprint(desc);
    const auto& mp = backend->multipass_blueprint(blueprint_handle);
    ASSERT_EQ(mp.subpass_blueprints.size(), 2u);
    EXPECT_EQ(backend->framebuffer_blueprint(mp.subpass_blueprints[1]).color_attachments[0].pass_state, target);

    graphics_pipeline_state_desc pipeline_desc;
    pipeline_desc.shaders = {vs.value, no_handle, no_handle, no_handle, ps.value};
    const auto second = backend->create_graphics_pipeline(pipeline_desc, layout, blueprint_handle, 1);
    EXPECT_THROW(backend->create_graphics_pipeline(pipeline_desc, layout, blueprint_handle, 2), std::runtime_error);

    const auto a = color_texture();
    const auto b = color_texture();
    multipass_framebuffer_desc fb;
    fb.blueprint = blueprint_handle;
    fb.textures = {a, b};
    fb.views = {{}, {}};
    fb.clear_colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    const auto framebuffer = backend->create_multipass_framebuffer(fb);
    ASSERT_EQ(backend->multipass_framebuffer(framebuffer).size(), 2u);

    platform::d3d12::reset_barrier_mismatches();
    auto* buffer = pool().acquire_command_buffer(0);
    const platform::d3d12::scoped_call_trace trace;
    buffer->begin_multipass(framebuffer, 0);
    buffer->next_subpass();
    buffer->bind_graphics_pipeline(second);
    EXPECT_THROW(buffer->next_subpass(), std::runtime_error);
    buffer->end_render_pass();
    submit(buffer);
    EXPECT_EQ(count_starting(platform::d3d12::call_trace(), "OMSetRenderTargets(1"), 2u);
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
    EXPECT_EQ(backend->read_texture(a, copy_source, 0).bytes[0], 255);
    EXPECT_EQ(backend->read_texture(b, copy_source, 0).bytes[2], 255);
}

}  // namespace

namespace {

TEST(pipeline_state, a_mesh_shading_stream_is_600_bytes) {
    mesh_shading_pipeline_state_desc desc;
    pipeline_outputs outputs;
    outputs.color_attachments = {{resource_format::r8g8b8a8_unorm, 0, 0, sampled, target, sampled, 0}};
    auto stream = mesh_shading_pipeline_stream(nullptr, {}, {}, {}, desc, outputs);
    EXPECT_EQ(stream.size(), 600u);
    EXPECT_EQ(stream.desc().SizeInBytes, 600u);
}

TEST_F(graphics_test, mesh_shading_pipelines_bind_once_and_dispatch_meshes) {
    make_pipeline();
    // The stand-in compiler reflects no mesh shaders, and the device checks
    // only that the stream's code is compiled code: the vertex shader's
    // code stands in for the mesh shader.
    const auto mesh = vs;
    const auto mesh_layout = layout;
    mesh_shading_pipeline_state_desc desc;
    desc.mesh_shader = mesh.value;
    desc.pixel_shader = ps.value;
    desc.depth.test = true;
    desc.depth.comparison = depth_comparison_function::less;
    const platform::d3d12::scoped_call_trace trace;
    const auto pipeline_handle = backend->create_mesh_shading_pipeline(desc, mesh_layout, blueprint);
    auto calls = platform::d3d12::call_trace();
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) {
                               return c.rfind("ID3D12Device2::CreatePipelineState(600 bytes, 1 render targets", 0) == 0;
                           }),
              calls.end());

    auto* buffer = pool().acquire_command_buffer(0);
    const auto texture = color_texture();
    framebuffer_desc fb;
    fb.blueprint = blueprint;
    fb.color_textures = {texture};
    fb.color_views = {{}};
    fb.clear_colors = {{0, 0, 0, 1}};
    buffer->begin_render_pass(mesh_layout, backend->create_framebuffer(fb));
    buffer->bind_mesh_shading_pipeline(pipeline_handle);
    buffer->bind_mesh_shading_pipeline(pipeline_handle);
    buffer->dispatch_mesh(1, 1, 1);
    buffer->end_render_pass();
    submit(buffer);
    calls = platform::d3d12::call_trace();
    EXPECT_EQ(count_starting(calls, "SetPipelineState("), 1u);
    EXPECT_EQ(count_starting(calls, "DispatchMesh(1, 1, 1)"), 1u);
    for (const auto& c : calls) EXPECT_EQ(c.find("invalid"), std::string::npos) << c;
}

}  // namespace
