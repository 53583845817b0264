#pragma once
// The SDK's abstract graphics device of this build. Code above the SDK
// creates GPU objects only through it and names them by handles; it never
// sees a native object. Buffers and textures live until released, every
// other object until the backend is destroyed.
//
// The virtual operations keep their slot order. Operations without a body
// of their own here throw std::logic_error "not implemented".
#include <cstdint>
#include <string>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_types.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/gpu_work.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_binding.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_desc.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {
inline namespace mesh {

// The framebuffer, render-pass and pipeline descriptions are defined with
// the Direct3D 12 backend's pipelines, which read their members; here they
// only cross the interface by reference.
struct renderpass_desc;
struct framebuffer_desc;
struct multipass_renderpass_desc;
struct multipass_framebuffer_desc;
struct graphics_pipeline_state_desc;
struct mesh_shading_pipeline_state_desc;

// The eleven counters of one pipeline-statistics query.
struct pipeline_statistics {
    std::uint64_t counters[11] = {};
};

class backend {
public:
    virtual ~backend() = default;

    virtual std::string name() const;
    virtual std::string shading_language() const;
    // 1.
    virtual std::uint32_t node_count() const;
    virtual gpu_work_manager* work_manager();
    // Null when the backend has no such queue.
    virtual command_queue* universal_queue(std::uint32_t node_mask);
    virtual command_queue* universal_queue();
    virtual command_queue* compute_queue(std::uint32_t node_mask);
    virtual command_queue* compute_queue();
    virtual command_queue* copy_queue(std::uint32_t node_mask);
    virtual command_queue* copy_queue();

    // Name, HLSL source text, entry point.
    virtual vertex_shader_handle create_vertex_shader(const std::string& name, const std::string& source,
                                                      const std::string& entry);
    virtual geometry_shader_handle create_geometry_shader(const std::string& name, const std::string& source,
                                                          const std::string& entry);
    virtual domain_shader_handle create_domain_shader(const std::string& name, const std::string& source,
                                                      const std::string& entry);
    virtual hull_shader_handle create_hull_shader(const std::string& name, const std::string& source,
                                                  const std::string& entry);
    virtual pixel_shader_handle create_pixel_shader(const std::string& name, const std::string& source,
                                                    const std::string& entry);
    virtual compute_shader_handle create_compute_shader(const std::string& name, const std::string& source,
                                                        const std::string& entry);
    virtual mesh_shader_handle create_mesh_shader(const std::string& name, const std::string& source,
                                                  const std::string& entry);
    virtual amplification_shader_handle create_amplification_shader(const std::string& name, const std::string& source,
                                                                    const std::string& entry);

    virtual buffer_handle create_buffer(resource_memory memory, buffer_state state, const buffer_desc& desc,
                                        std::uint32_t node_mask, const subresource_data& data);
    virtual buffer_handle create_buffer(resource_memory memory, buffer_state state, const buffer_desc& desc,
                                        const subresource_data& data);
    virtual texture_handle create_texture(resource_memory memory, texture_state state, const texture_desc& desc,
                                          std::uint32_t node_mask, const subresource_data* data);
    // `data`: one record per subresource, or null.
    virtual texture_handle create_texture(resource_memory memory, texture_state state, const texture_desc& desc,
                                          const subresource_data* data);
    virtual bool is_valid(buffer_handle buffer) const;
    virtual bool is_valid(texture_handle texture) const;
    virtual void release_buffers(std::uint32_t count, const buffer_handle* buffers);
    virtual void release_textures(std::uint32_t count, const texture_handle* textures);
    virtual void set_name(buffer_handle buffer, const char* name);
    virtual void set_name(texture_handle texture, const char* name);
    virtual void* map_buffer(buffer_handle buffer);
    virtual void unmap_buffer(buffer_handle buffer);
    virtual texture_readback read_texture(texture_handle texture, texture_state state, std::uint32_t subresource);
    virtual std::vector<std::uint8_t> read_buffer(buffer_handle buffer, buffer_state state, std::uint64_t offset,
                                                  std::uint64_t size);

    virtual buffer_binding_info query_buffer_binding_info(const std::string& name, binding_layout_handle layout);
    virtual void query_format_support(resource_format format, std::uint32_t& texture_capabilities,
                                      std::uint32_t& buffer_capabilities);
    // Takes the blueprint over.
    virtual binding_layout_handle create_binding_layout(binding_blueprint blueprint);
    virtual binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& set_name);
    virtual void update_binding_set(binding_set_handle set, const binding_set_contents& contents);
    virtual framebuffer_blueprint_handle create_framebuffer_blueprint(const renderpass_desc& desc);
    virtual framebuffer_handle create_framebuffer(const framebuffer_desc& desc);
    virtual renderpass_handle create_renderpass(const multipass_renderpass_desc& desc);
    virtual renderpass_framebuffer_handle create_renderpass_framebuffer(const multipass_framebuffer_desc& desc);
    virtual graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                              binding_layout_handle layout,
                                                              renderpass_handle renderpass, std::uint32_t subpass);
    virtual graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                              binding_layout_handle layout,
                                                              framebuffer_blueprint_handle blueprint);
    virtual compute_pipeline_handle create_compute_pipeline(compute_shader_handle shader, binding_layout_handle layout);
    virtual mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                                      binding_layout_handle layout,
                                                                      framebuffer_blueprint_handle blueprint);
    virtual feature_support query_feature_support() const;
    virtual query_heap_handle create_query_heap(query_type type, std::uint32_t count);
    virtual buffer_handle create_query_result_buffer(query_type type, std::uint32_t count);
    // Milliseconds.
    virtual void read_timestamps(buffer_handle buffer, std::uint32_t first, std::uint32_t count, double* milliseconds);
    virtual void read_pipeline_statistics(buffer_handle buffer, std::uint32_t first, std::uint32_t count,
                                          pipeline_statistics* statistics);

    // create_binding_set(layout, set_name), then update_binding_set with the
    // new handle and the contents.
    binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& set_name,
                                          const binding_set_contents& contents);
};

}  // namespace mesh
}  // namespace vq_gfx
