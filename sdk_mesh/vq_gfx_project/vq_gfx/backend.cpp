#include "sdk_mesh/vq_gfx_project/vq_gfx/backend.hpp"

#include "sdk/vq_shared/not_implemented.hpp"

namespace vq_gfx {
inline namespace mesh {

std::string backend::name() const { throw_not_implemented(); }
std::string backend::shading_language() const { throw_not_implemented(); }
std::uint32_t backend::node_count() const { return 1; }
gpu_work_manager* backend::work_manager() { throw_not_implemented(); }
command_queue* backend::universal_queue(std::uint32_t) { throw_not_implemented(); }
command_queue* backend::universal_queue() { throw_not_implemented(); }
command_queue* backend::compute_queue(std::uint32_t) { throw_not_implemented(); }
command_queue* backend::compute_queue() { throw_not_implemented(); }
command_queue* backend::copy_queue(std::uint32_t) { throw_not_implemented(); }
command_queue* backend::copy_queue() { throw_not_implemented(); }
vertex_shader_handle backend::create_vertex_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
geometry_shader_handle backend::create_geometry_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
domain_shader_handle backend::create_domain_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
hull_shader_handle backend::create_hull_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
pixel_shader_handle backend::create_pixel_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
compute_shader_handle backend::create_compute_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
mesh_shader_handle backend::create_mesh_shader(const std::string&, const std::string&, const std::string&) {
    throw_not_implemented();
}
amplification_shader_handle backend::create_amplification_shader(const std::string&, const std::string&,
                                                                 const std::string&) {
    throw_not_implemented();
}
buffer_handle backend::create_buffer(resource_memory, buffer_state, const buffer_desc&, std::uint32_t,
                                     const subresource_data&) {
    throw_not_implemented();
}
buffer_handle backend::create_buffer(resource_memory, buffer_state, const buffer_desc&, const subresource_data&) {
    throw_not_implemented();
}
texture_handle backend::create_texture(resource_memory, texture_state, const texture_desc&, std::uint32_t,
                                       const subresource_data*) {
    throw_not_implemented();
}
texture_handle backend::create_texture(resource_memory, texture_state, const texture_desc&, const subresource_data*) {
    throw_not_implemented();
}
bool backend::is_valid(buffer_handle) const { throw_not_implemented(); }
bool backend::is_valid(texture_handle) const { throw_not_implemented(); }
void backend::release_buffers(std::uint32_t, const buffer_handle*) { throw_not_implemented(); }
void backend::release_textures(std::uint32_t, const texture_handle*) { throw_not_implemented(); }
void backend::set_name(buffer_handle, const char*) { throw_not_implemented(); }
void backend::set_name(texture_handle, const char*) { throw_not_implemented(); }
void* backend::map_buffer(buffer_handle) { throw_not_implemented(); }
void backend::unmap_buffer(buffer_handle) { throw_not_implemented(); }
texture_readback backend::read_texture(texture_handle, texture_state, std::uint32_t) { throw_not_implemented(); }
std::vector<std::uint8_t> backend::read_buffer(buffer_handle, buffer_state, std::uint64_t, std::uint64_t) {
    throw_not_implemented();
}
buffer_binding_info backend::query_buffer_binding_info(const std::string&, binding_layout_handle) {
    throw_not_implemented();
}
void backend::query_format_support(resource_format, std::uint32_t&, std::uint32_t&) { throw_not_implemented(); }
binding_layout_handle backend::create_binding_layout(binding_blueprint) { throw_not_implemented(); }
binding_set_handle backend::create_binding_set(binding_layout_handle, const std::string&) { throw_not_implemented(); }
void backend::update_binding_set(binding_set_handle, const binding_set_contents&) { throw_not_implemented(); }
framebuffer_blueprint_handle backend::create_framebuffer_blueprint(const renderpass_desc&) { throw_not_implemented(); }
framebuffer_handle backend::create_framebuffer(const framebuffer_desc&) { throw_not_implemented(); }
renderpass_handle backend::create_renderpass(const multipass_renderpass_desc&) { throw_not_implemented(); }
renderpass_framebuffer_handle backend::create_renderpass_framebuffer(const multipass_framebuffer_desc&) {
    throw_not_implemented();
}
graphics_pipeline_handle backend::create_graphics_pipeline(const graphics_pipeline_state_desc&, binding_layout_handle,
                                                           renderpass_handle, std::uint32_t) {
    throw_not_implemented();
}
graphics_pipeline_handle backend::create_graphics_pipeline(const graphics_pipeline_state_desc&, binding_layout_handle,
                                                           framebuffer_blueprint_handle) {
    throw_not_implemented();
}
compute_pipeline_handle backend::create_compute_pipeline(compute_shader_handle, binding_layout_handle) {
    throw_not_implemented();
}
mesh_shading_pipeline_handle backend::create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc&,
                                                                   binding_layout_handle,
                                                                   framebuffer_blueprint_handle) {
    throw_not_implemented();
}
feature_support backend::query_feature_support() const { throw_not_implemented(); }
query_heap_handle backend::create_query_heap(query_type, std::uint32_t) { throw_not_implemented(); }
buffer_handle backend::create_query_result_buffer(query_type, std::uint32_t) { throw_not_implemented(); }
void backend::read_timestamps(buffer_handle, std::uint32_t, std::uint32_t, double*) { throw_not_implemented(); }
void backend::read_pipeline_statistics(buffer_handle, std::uint32_t, std::uint32_t, pipeline_statistics*) {
    throw_not_implemented();
}

binding_set_handle backend::create_binding_set(binding_layout_handle layout, const std::string& set_name,
                                               const binding_set_contents& contents) {
    const binding_set_handle set = create_binding_set(layout, set_name);
    update_binding_set(set, contents);
    return set;
}

}  // namespace mesh
}  // namespace vq_gfx
