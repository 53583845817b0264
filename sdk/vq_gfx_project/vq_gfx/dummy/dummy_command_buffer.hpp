#pragma once
// The dummy backend's command buffer: records nothing. Every operation,
// queries and the mesh, sampler-feedback and indirect ray-tracing commands
// included, does nothing, so a set-up run never stops at a command.
#include "sdk/vq_gfx_project/vq_gfx/command_buffer.hpp"

namespace vq_gfx {

class dummy_command_buffer final : public command_buffer {
public:
    std::uint32_t type() const override { return 1; }
    void close() override {}
    std::uint32_t reserved_query() override { return 0; }
    void set_name(const char*) override {}
    void set_marker(const char*) override {}
    void begin_event(const char*) override {}
    void end_event() override {}
    void end_query(query_heap_handle, std::uint32_t) override {}
    void begin_query(query_heap_handle, std::uint32_t) override {}
    void write_timestamp(query_heap_handle, std::uint32_t) override {}
    void resolve_queries(query_heap_handle, std::uint32_t, std::uint32_t, buffer_handle, std::uint32_t) override {}
    void pipeline_barrier(const vq_gfx::pipeline_barrier&) override {}
    void pipeline_barrier(std::uint32_t, const texture_barrier*, std::uint32_t, const buffer_barrier*) override {}
    void copy_first_texture_mip_level(texture_handle, texture_handle) override {}
    void blit_texture(texture_handle, const rect&, texture_handle, const rect&) override {}
    void copy_buffer_region(buffer_handle, std::uint64_t, buffer_handle, std::uint64_t, std::uint64_t) override {}
    void copy_acceleration_structure(buffer_handle, buffer_handle, std::uint64_t,
                                     acceleration_structure_copy_mode) override {}
    void fill_buffer_region(buffer_handle, std::uint64_t, std::uint64_t, std::uint32_t) override {}
    void fill_texture(texture_handle, std::uint32_t, std::uint32_t, const std::uint32_t[4]) override {}
    void activate_bindings(binding_layout_handle) override {}
    void bind_binding_set(binding_set_handle, const dynamic_offset*, std::uint32_t) override {}
    void set_root_constants(std::uint32_t, const void*, std::uint32_t) override {}
    void restore_state() override {}
    void begin_compute_pass() override {}
    void begin_compute_pass(binding_layout_handle) override {}
    void end_compute_pass() override {}
    void bind_compute_pipeline(compute_pipeline_handle) override {}
    void dispatch(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void dispatch(const std::array<std::uint32_t, 3>&) override {}
    void dispatch_indirect(buffer_handle, std::uint64_t) override {}
    void begin_ray_tracing_pass() override {}
    void begin_ray_tracing_pass(binding_layout_handle) override {}
    void end_ray_tracing_pass() override {}
    void bind_ray_tracing_pipeline(ray_tracing_pipeline_handle) override {}
    void dispatch_rays(const dispatch_rays_description&) override {}
    void dispatch_rays_indirect(buffer_handle, std::uint64_t) override {}
    void begin_multipass(multipass_framebuffer_handle, std::uint64_t) override {}
    void begin_render_pass(framebuffer_handle) override {}
    void begin_render_pass(binding_layout_handle, framebuffer_handle) override {}
    void end_render_pass() override {}
    void next_subpass() override {}
    void bind_graphics_pipeline(graphics_pipeline_handle) override {}
    void bind_index_buffer(buffer_handle, resource_format, std::uint32_t, std::uint32_t) override {}
    void bind_vertex_buffers(std::uint32_t, const buffer_handle*, const std::uint32_t*, const std::uint32_t*) override {
    }
    void set_viewports(std::uint32_t, const viewport*) override {}
    void set_viewports(std::uint32_t, const viewport*, const rect*) override {}
    void draw(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void draw_indexed(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void draw_indirect(buffer_handle, std::uint64_t) override {}
    void draw_indexed_indirect(buffer_handle, std::uint64_t, std::uint32_t) override {}
    void bind_mesh_shading_pipeline(mesh_shading_pipeline_handle) override {}
    void dispatch_mesh(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void set_shading_rate(shading_rate, shading_rate_combiner, shading_rate_combiner) override {}
    void set_shading_rate_image(texture_handle) override {}
    void decode_sampler_feedback(texture_handle, texture_handle, std::uint32_t) override {}
    void build_acceleration_structure(buffer_handle, buffer_handle, std::uint64_t, buffer_handle, std::uint64_t,
                                      std::uint32_t, buffer_handle) override {}
    void write_instances(const std::vector<acceleration_structure_instance>&, buffer_handle) override {}
    void* native() override { return nullptr; }
};

}  // namespace vq_gfx
