#include "sdk/vq_gfx_project/vq_gfx/command_buffer.hpp"

#include "sdk/vq_gfx_project/vq_gfx/not_implemented.hpp"

namespace vq_gfx {

std::uint32_t command_buffer::reserved_query() { throw_not_implemented(); }
void command_buffer::end_query(query_heap_handle, std::uint32_t) { throw_not_implemented(); }
void command_buffer::begin_query(query_heap_handle, std::uint32_t) { throw_not_implemented(); }
void command_buffer::write_timestamp(query_heap_handle, std::uint32_t) { throw_not_implemented(); }
void command_buffer::resolve_queries(query_heap_handle, std::uint32_t, std::uint32_t, buffer_handle, std::uint32_t) {
    throw_not_implemented();
}

void command_buffer::pipeline_barrier(const vq_gfx::pipeline_barrier&) { throw_not_implemented(); }
void command_buffer::pipeline_barrier(std::uint32_t, const texture_barrier*, std::uint32_t, const buffer_barrier*) {
    throw_not_implemented();
}

void command_buffer::copy_first_texture_mip_level(texture_handle, texture_handle) { throw_not_implemented(); }
void command_buffer::blit_texture(texture_handle, const rect&, texture_handle, const rect&) { throw_not_implemented(); }
void command_buffer::copy_buffer_region(buffer_handle, std::uint64_t, buffer_handle, std::uint64_t, std::uint64_t) {
    throw_not_implemented();
}
void command_buffer::copy_acceleration_structure(buffer_handle, buffer_handle, std::uint64_t,
                                                 acceleration_structure_copy_mode) {
    throw_not_implemented();
}
void command_buffer::fill_buffer_region(buffer_handle, std::uint64_t, std::uint64_t, std::uint32_t) {
    throw_not_implemented();
}
void command_buffer::fill_texture(texture_handle, std::uint32_t, std::uint32_t, const std::uint32_t[4]) {
    throw_not_implemented();
}

void command_buffer::activate_bindings(binding_layout_handle) { throw_not_implemented(); }
void command_buffer::bind_binding_set(binding_set_handle, const dynamic_offset*, std::uint32_t) { throw_not_implemented(); }
void command_buffer::set_root_constants(std::uint32_t, const void*, std::uint32_t) { throw_not_implemented(); }
void command_buffer::restore_state() { throw_not_implemented(); }

void command_buffer::begin_compute_pass() { throw_not_implemented(); }
void command_buffer::begin_compute_pass(binding_layout_handle layout) {
    begin_compute_pass();
    activate_bindings(layout);
}
void command_buffer::end_compute_pass() { throw_not_implemented(); }
void command_buffer::bind_compute_pipeline(compute_pipeline_handle) { throw_not_implemented(); }
void command_buffer::dispatch(std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::dispatch(const std::array<std::uint32_t, 3>& groups) { dispatch(groups[0], groups[1], groups[2]); }
void command_buffer::dispatch_indirect(buffer_handle, std::uint64_t) { throw_not_implemented(); }

void command_buffer::begin_ray_tracing_pass() { throw_not_implemented(); }
void command_buffer::begin_ray_tracing_pass(binding_layout_handle layout) {
    begin_ray_tracing_pass();
    activate_bindings(layout);
}
void command_buffer::end_ray_tracing_pass() { throw_not_implemented(); }
void command_buffer::bind_ray_tracing_pipeline(ray_tracing_pipeline_handle) { throw_not_implemented(); }
void command_buffer::dispatch_rays(const dispatch_rays_description&) { throw_not_implemented(); }
void command_buffer::dispatch_rays_indirect(buffer_handle, std::uint64_t) { throw_not_implemented(); }

void command_buffer::begin_multipass(multipass_framebuffer_handle, std::uint64_t) { throw_not_implemented(); }
void command_buffer::begin_render_pass(framebuffer_handle) { throw_not_implemented(); }
void command_buffer::begin_render_pass(binding_layout_handle layout, framebuffer_handle framebuffer) {
    // The pass first: activating a layout acts on the graphics mode the pass
    // sets.
    begin_render_pass(framebuffer);
    activate_bindings(layout);
}
void command_buffer::end_render_pass() { throw_not_implemented(); }
void command_buffer::next_subpass() { throw_not_implemented(); }
void command_buffer::bind_graphics_pipeline(graphics_pipeline_handle) { throw_not_implemented(); }
void command_buffer::bind_index_buffer(buffer_handle, resource_format, std::uint32_t, std::uint32_t) {
    throw_not_implemented();
}
void command_buffer::bind_vertex_buffers(std::uint32_t, const buffer_handle*, const std::uint32_t*,
                                         const std::uint32_t*) {
    throw_not_implemented();
}
void command_buffer::set_viewports(std::uint32_t, const viewport*) { throw_not_implemented(); }
void command_buffer::set_viewports(std::uint32_t, const viewport*, const rect*) { throw_not_implemented(); }
void command_buffer::unimplemented_command() { throw_not_implemented(); }
void command_buffer::draw(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::draw_indexed(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) {
    throw_not_implemented();
}
void command_buffer::draw_indirect(buffer_handle, std::uint64_t) { throw_not_implemented(); }
void command_buffer::draw_indexed_indirect(buffer_handle, std::uint64_t, std::uint32_t) { throw_not_implemented(); }

void command_buffer::bind_mesh_shading_pipeline(mesh_shading_pipeline_handle) { throw_not_implemented(); }
void command_buffer::dispatch_mesh(std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::set_shading_rate(shading_rate, shading_rate_combiner, shading_rate_combiner) {
    throw_not_implemented();
}
void command_buffer::set_shading_rate_image(texture_handle) { throw_not_implemented(); }
void command_buffer::decode_sampler_feedback(texture_handle, texture_handle, std::uint32_t) { throw_not_implemented(); }

void command_buffer::build_acceleration_structure(buffer_handle, buffer_handle, std::uint64_t, buffer_handle,
                                                  std::uint64_t, std::uint32_t, buffer_handle) {
    throw_not_implemented();
}
void command_buffer::write_instances(const std::vector<acceleration_structure_instance>&, buffer_handle) {
    throw_not_implemented();
}
void* command_buffer::native() { throw_not_implemented(); }

}  // namespace vq_gfx
