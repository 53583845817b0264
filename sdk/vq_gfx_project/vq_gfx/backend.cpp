#include "sdk/vq_gfx_project/vq_gfx/backend.hpp"

#include <stdexcept>

#include "sdk/vq_gfx_project/vq_gfx/not_implemented.hpp"

namespace vq_gfx {

std::string backend::name() const { throw_not_implemented(); }
backend_type backend::type() const { throw_not_implemented(); }
std::uint32_t backend::reserved_count() const { return 1; }
gpu_work_manager* backend::work_manager() { throw_not_implemented(); }
const command_queue* backend::universal_queue() const { throw_not_implemented(); }
command_queue* backend::universal_queue() { throw_not_implemented(); }
const command_queue* backend::compute_queue() const { throw_not_implemented(); }
command_queue* backend::compute_queue() { throw_not_implemented(); }
const command_queue* backend::copy_queue() const { throw_not_implemented(); }
command_queue* backend::copy_queue() { throw_not_implemented(); }
bool backend::needs_ownership_transition(const command_queue&, const command_queue&) const { return false; }
std::unique_ptr<direct_file_loading_queue> backend::create_direct_file_loading_queue(int) { return nullptr; }

shader_handle backend::create_vertex_shader(const std::string& name, const shader_source_bundle& source,
                                            const std::string& entry_point) {
    return create_shader(shader_type::vertex, name, source, entry_point);
}
shader_handle backend::create_vertex_shader(const std::string& name, const std::string& hlsl,
                                            const std::string& entry_point) {
    return create_shader(shader_type::vertex, name, shader_source_bundle(hlsl), entry_point);
}
shader_handle backend::create_geometry_shader(const std::string& name, const shader_source_bundle& source,
                                              const std::string& entry_point) {
    return create_shader(shader_type::geometry, name, source, entry_point);
}
shader_handle backend::create_geometry_shader(const std::string& name, const std::string& hlsl,
                                              const std::string& entry_point) {
    return create_shader(shader_type::geometry, name, shader_source_bundle(hlsl), entry_point);
}
shader_handle backend::create_domain_shader(const std::string& name, const shader_source_bundle& source,
                                            const std::string& entry_point) {
    return create_shader(shader_type::domain, name, source, entry_point);
}
shader_handle backend::create_domain_shader(const std::string& name, const std::string& hlsl,
                                            const std::string& entry_point) {
    return create_shader(shader_type::domain, name, shader_source_bundle(hlsl), entry_point);
}
shader_handle backend::create_hull_shader(const std::string& name, const shader_source_bundle& source,
                                          const std::string& entry_point) {
    return create_shader(shader_type::hull, name, source, entry_point);
}
shader_handle backend::create_hull_shader(const std::string& name, const std::string& hlsl,
                                          const std::string& entry_point) {
    return create_shader(shader_type::hull, name, shader_source_bundle(hlsl), entry_point);
}
shader_handle backend::create_pixel_shader(const std::string& name, const shader_source_bundle& source,
                                           const std::string& entry_point) {
    return create_shader(shader_type::pixel, name, source, entry_point);
}
shader_handle backend::create_pixel_shader(const std::string& name, const std::string& hlsl,
                                           const std::string& entry_point) {
    return create_shader(shader_type::pixel, name, shader_source_bundle(hlsl), entry_point);
}
shader_handle backend::create_compute_shader(const std::string& name, const shader_source_bundle& source,
                                             const std::string& entry_point, std::uint32_t a, std::uint32_t b,
                                             std::uint32_t c) {
    return create_shader(shader_type::compute, name, source, entry_point, {}, nullptr, a, b, c);
}
shader_handle backend::create_compute_shader(const std::string& name, const std::string& hlsl,
                                             const std::string& entry_point, std::uint32_t a, std::uint32_t b,
                                             std::uint32_t c) {
    return create_shader(shader_type::compute, name, shader_source_bundle(hlsl), entry_point, {}, nullptr, a, b, c);
}
shader_handle backend::create_shader(shader_type, const std::string&, const shader_source_bundle&, const std::string&,
                                     const std::vector<std::string>&, const binding_layout_desc*, std::uint32_t,
                                     std::uint32_t, std::uint32_t) {
    throw_not_implemented();
}

buffer_handle backend::create_buffer(resource_memory, resource_state, const buffer_desc&, std::uint32_t,
                                     const subresource_data&) {
    throw_not_implemented();
}
buffer_handle backend::create_buffer(resource_memory, resource_state, const buffer_desc&, const subresource_data&) {
    throw_not_implemented();
}
texture_handle backend::create_texture(resource_memory, resource_state, const texture_desc&, std::uint32_t,
                                       const subresource_data*) {
    throw_not_implemented();
}
texture_handle backend::create_texture(resource_memory, resource_state, const texture_desc&,
                                       const subresource_data*) {
    throw_not_implemented();
}
bool backend::is_valid(buffer_handle) const { throw_not_implemented(); }
bool backend::is_valid(texture_handle) const { throw_not_implemented(); }
void backend::destroy_buffers(std::uint32_t, const buffer_handle*) { throw_not_implemented(); }
void backend::destroy_textures(std::uint32_t, const texture_handle*) { throw_not_implemented(); }
void backend::reserved_hook() {}

void backend::set_debug_name(shader_handle, const char*) { throw_not_implemented(); }
void backend::set_debug_name(texture_handle, const char*) { throw_not_implemented(); }
void backend::set_debug_name(buffer_handle, const char*) { throw_not_implemented(); }
std::string backend::debug_name(shader_handle) const { return "<not implemented>"; }
std::string backend::debug_name(texture_handle) const { return "<not implemented>"; }
std::string backend::debug_name(buffer_handle) const { return "<not implemented>"; }
std::string backend::debug_name(binding_set_handle) const { return "<not implemented>"; }

void* backend::map(buffer_handle) { throw_not_implemented(); }
void backend::unmap(buffer_handle) { throw_not_implemented(); }
void backend::reserved_hook(std::uint64_t) {}
texture_readback backend::read_texture(texture_handle, resource_state, std::uint32_t) { throw_not_implemented(); }
std::vector<std::uint8_t> backend::read_buffer(buffer_handle, resource_state, std::uint64_t, std::uint64_t) {
    throw_not_implemented();
}

resource_info backend::find_binding(const std::string&, binding_layout_handle) const { throw_not_implemented(); }
std::uint32_t backend::buffer_layout_rule(shader_resource_type) const { throw_not_implemented(); }
void backend::format_support(resource_format, std::uint32_t&, std::uint32_t&) const { throw_not_implemented(); }
bool backend::states_equivalent(resource_state, resource_state) const { throw_not_implemented(); }

binding_layout_handle backend::create_binding_layout(const binding_layout_desc&) { throw_not_implemented(); }
local_binding_layout_handle backend::create_local_binding_layout(const local_binding_layout_desc&) {
    throw_not_implemented();
}
binding_set_handle backend::create_binding_set(binding_layout_handle, const std::string&) { throw_not_implemented(); }
void backend::update_binding_set(binding_set_handle, const binding_set_contents&) { throw_not_implemented(); }
binding_set_handle backend::create_binding_set(binding_layout_handle layout, const std::string& name,
                                               const binding_set_contents& contents) {
    const binding_set_handle set = create_binding_set(layout, name);
    update_binding_set(set, contents);
    return set;
}

framebuffer_blueprint_handle backend::create_framebuffer_blueprint(const pipeline_outputs&) {
    throw_not_implemented();
}
void backend::unimplemented_operation() { throw_not_implemented(); }
framebuffer_handle backend::create_framebuffer(const framebuffer_desc&) { throw_not_implemented(); }
void backend::unimplemented_operation(std::uint64_t) { throw_not_implemented(); }
multipass_blueprint_handle backend::create_multipass_blueprint(const multipass_blueprint_desc&) {
    throw_not_implemented();
}
multipass_framebuffer_handle backend::create_multipass_framebuffer(const multipass_framebuffer_desc&) {
    throw_not_implemented();
}

graphics_pipeline_handle backend::create_graphics_pipeline(const graphics_pipeline_state_desc&,
                                                           binding_layout_handle, multipass_blueprint_handle,
                                                           std::uint32_t) {
    throw_not_implemented();
}
graphics_pipeline_handle backend::create_graphics_pipeline(const graphics_pipeline_state_desc&,
                                                           binding_layout_handle, framebuffer_blueprint_handle) {
    throw_not_implemented();
}
compute_pipeline_handle backend::create_compute_pipeline(shader_handle, binding_layout_handle) {
    throw_not_implemented();
}
mesh_shading_pipeline_handle backend::create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc&,
                                                                   binding_layout_handle, multipass_blueprint_handle,
                                                                   std::uint32_t) {
    throw_not_implemented();
}
mesh_shading_pipeline_handle backend::create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc&,
                                                                   binding_layout_handle,
                                                                   framebuffer_blueprint_handle) {
    throw_not_implemented();
}
ray_tracing_pipeline_handle backend::create_ray_tracing_pipeline(const ray_tracing_pipeline_state_desc&) {
    throw_not_implemented();
}
void backend::create_ray_tracing_pipelines(const ray_tracing_pipeline_state_desc* descs, std::uint64_t count,
                                           ray_tracing_pipeline_handle* handles) {
    for (std::uint64_t i = 0; i < count; ++i) handles[i] = create_ray_tracing_pipeline(descs[i]);
}
shader_identifier_data backend::shader_identifier(ray_tracing_pipeline_handle, const std::string&) {
    throw_not_implemented();
}

buffer_handle backend::create_bottom_level_acceleration_structure(const bottom_level_geometry_desc&, std::uint64_t,
                                                                  int) {
    throw_not_implemented();
}
std::uint64_t backend::acceleration_structure_scratch_size(buffer_handle) const { throw_not_implemented(); }
buffer_handle backend::create_top_level_acceleration_structure(std::uint32_t, std::uint64_t, int) {
    throw_not_implemented();
}
std::uint64_t backend::instance_desc_size() const { throw_not_implemented(); }
void backend::set_instance_buffer_address(buffer_handle, std::uint64_t, buffer_handle) { throw_not_implemented(); }
std::vector<std::uint8_t> backend::dispatch_rays_desc(const dispatch_rays_description&) { throw_not_implemented(); }

feature_support backend::query_feature_support() { throw_not_implemented(); }
query_heap_handle backend::create_query_heap(query_type, std::uint32_t) { throw_not_implemented(); }
buffer_handle backend::create_query_readback_buffer(query_type, std::uint32_t) { throw_not_implemented(); }
void backend::read_timestamps(buffer_handle, std::uint32_t, std::uint32_t, double*) { throw_not_implemented(); }
void backend::read_pipeline_statistics(buffer_handle, std::uint32_t, std::uint32_t, std::uint64_t*) {
    throw_not_implemented();
}
std::string backend::memory_report() const { return "not implemented"; }
std::string backend::describe_barrier(const pipeline_barrier& barrier, const std::string* texture_names,
                                      const std::string* buffer_names) const {
    return pipeline_barrier_text(barrier, texture_names, buffer_names);
}

shader_handle backend::create_shader(shader_type type, const std::string& name, const shader_source_bundle& source,
                                     const std::string& entry_point, const binding_layout_desc* layout) {
    return create_shader(type, name, source, entry_point, {}, layout, 0, 0, 0);
}

resource_format backend::find_supported_format(const std::vector<resource_format>& candidates,
                                               std::uint32_t texture_usage) const {
    for (const resource_format candidate : candidates) {
        std::uint32_t supported_texture = 0;
        std::uint32_t supported_buffer = 0;
        format_support(candidate, supported_texture, supported_buffer);
        if ((texture_usage & ~supported_texture) == 0) return candidate;
    }
    // Only texture usage is asked for; the buffer part of the text is fixed.
    throw std::runtime_error("None of the given formats is supported with the usage flags " +
                             std::to_string(texture_usage) + " (texture), 0 (buffer)");
}

}  // namespace vq_gfx
