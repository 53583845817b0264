#include "sdk_mesh/vq_gfx_project/vq_gfx/command_buffer.hpp"

#include "sdk/vq_shared/not_implemented.hpp"

namespace vq_gfx {
inline namespace mesh {

std::uint32_t command_buffer::node_mask() const { throw_not_implemented(); }

void command_buffer::end_query(query_heap_handle, std::uint32_t) { throw_not_implemented(); }
void command_buffer::begin_query(query_heap_handle, std::uint32_t) { throw_not_implemented(); }
void command_buffer::write_timestamp(query_heap_handle, std::uint32_t) { throw_not_implemented(); }
void command_buffer::resolve_queries(query_heap_handle, std::uint32_t, std::uint32_t, buffer_handle, std::uint32_t) {
    throw_not_implemented();
}

void command_buffer::barrier(std::uint32_t, const texture_barrier*, std::uint32_t, const buffer_barrier*,
                             std::uint32_t) {
    throw_not_implemented();
}
void command_buffer::barrier(std::uint32_t, const texture_barrier*, std::uint32_t, const buffer_barrier*) {
    throw_not_implemented();
}

void command_buffer::copy_first_texture_mip_level(texture_handle, texture_handle) { throw_not_implemented(); }
void command_buffer::blit_texture(texture_handle, const texture_rect&, texture_handle, const texture_rect&) {
    throw_not_implemented();
}
void command_buffer::copy_buffer_region(buffer_handle, std::uint64_t, buffer_handle, std::uint64_t, std::uint64_t) {
    throw_not_implemented();
}
void command_buffer::fill_buffer_region(buffer_handle, std::uint64_t, std::uint64_t, std::uint32_t) {
    throw_not_implemented();
}

void command_buffer::bind_binding_layout(binding_layout_handle) { throw_not_implemented(); }
void command_buffer::bind_binding_set(binding_set_handle, const dynamic_offset*, std::uint32_t) {
    throw_not_implemented();
}
void command_buffer::set_root_constants(std::uint32_t, const void*, std::uint32_t) { throw_not_implemented(); }
void command_buffer::reset_state() { throw_not_implemented(); }

void command_buffer::begin_compute_pass() { throw_not_implemented(); }
void command_buffer::begin_compute_pass(binding_layout_handle layout) {
    begin_compute_pass();
    bind_binding_layout(layout);
}
void command_buffer::end_compute_pass() { throw_not_implemented(); }
void command_buffer::bind_compute_pipeline(compute_pipeline_handle) { throw_not_implemented(); }
void command_buffer::dispatch(std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::dispatch_indirect(buffer_handle, std::uint64_t) { throw_not_implemented(); }

void command_buffer::begin_renderpass(renderpass_framebuffer_handle) { throw_not_implemented(); }
void command_buffer::begin_graphics_pass(framebuffer_handle) { throw_not_implemented(); }
void command_buffer::begin_graphics_pass(binding_layout_handle layout, framebuffer_handle framebuffer) {
    begin_graphics_pass(framebuffer);
    bind_binding_layout(layout);
}
void command_buffer::end_graphics_pass() { throw_not_implemented(); }
void command_buffer::next_subpass() { throw_not_implemented(); }
void command_buffer::bind_graphics_pipeline(graphics_pipeline_handle) { throw_not_implemented(); }
void command_buffer::bind_index_buffer(buffer_handle, resource_format, std::uint32_t, std::uint64_t) {
    throw_not_implemented();
}
void command_buffer::bind_vertex_buffers(std::uint32_t, const buffer_handle*, const std::uint32_t*,
                                         const std::uint64_t*) {
    throw_not_implemented();
}
void command_buffer::set_viewports(std::uint32_t, const viewport*) { throw_not_implemented(); }
void command_buffer::set_viewports(std::uint32_t, const viewport*, const scissor_rect*) { throw_not_implemented(); }
void command_buffer::set_blend_constants(float, float, float, float) { throw_not_implemented(); }
void command_buffer::draw(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::draw_indexed(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) {
    throw_not_implemented();
}
void command_buffer::draw_indirect(buffer_handle, std::uint64_t) { throw_not_implemented(); }
void command_buffer::draw_indexed_indirect(buffer_handle, std::uint64_t, std::uint32_t) { throw_not_implemented(); }

void command_buffer::bind_mesh_shading_pipeline(mesh_shading_pipeline_handle) { throw_not_implemented(); }
void command_buffer::dispatch_mesh(std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::set_shading_rate(std::uint32_t, std::uint32_t, std::uint32_t) { throw_not_implemented(); }
void command_buffer::set_shading_rate_image(texture_handle) { throw_not_implemented(); }

}  // namespace mesh
}  // namespace vq_gfx
