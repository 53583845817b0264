#pragma once
// The SDK's abstract graphics device. Renderers, the frame graph, the render
// tools and the engine create and record GPU objects only through it. Objects
// are named by typed 64-bit handles; creation returns them by value, buffers
// and textures are destroyed explicitly, and every other object lives as long
// as the backend. The interface promises no thread safety: objects are
// created on the thread that owns the backend, command buffers are recorded
// on worker threads.
//
// The virtual operations keep their slot order. The base carries no data;
// operations without a body of their own here throw std::logic_error
// "not implemented".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/backend_forward.hpp"
#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/binding_set_contents.hpp"
#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/direct_file_loading_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/feature_support.hpp"
#include "sdk/vq_gfx_project/vq_gfx/gpu_work_manager.hpp"
#include "sdk/vq_gfx_project/vq_gfx/local_binding_layout_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_barrier.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_outputs.hpp"
#include "sdk/vq_gfx_project/vq_gfx/query_type.hpp"
#include "sdk/vq_gfx_project/vq_gfx/ray_tracing_pipeline_state_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/ray_tracing_types.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_resource_type.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_source_bundle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_type.hpp"
#include "sdk/vq_gfx_project/vq_gfx/texture_readback.hpp"

namespace vq_gfx {

enum class backend_type : std::uint32_t { vulkan = 0, dx12 = 1, metal = 2, dummy = 3 };

class backend {
public:
    virtual ~backend() = default;

    // "dx12" or "dummy".
    virtual std::string name() const;
    virtual backend_type type() const;
    // 1.
    virtual std::uint32_t reserved_count() const;
    // Owned by the backend.
    virtual gpu_work_manager* work_manager();
    virtual const command_queue* universal_queue() const;
    virtual command_queue* universal_queue();
    virtual const command_queue* compute_queue() const;
    virtual command_queue* compute_queue();
    virtual const command_queue* copy_queue() const;
    virtual command_queue* copy_queue();
    // Whether a resource handed from queue a to queue b needs an ownership
    // transition barrier; false here.
    virtual bool needs_ownership_transition(const command_queue& a, const command_queue& b) const;
    // Null when the backend cannot stream files into resources (here).
    virtual std::unique_ptr<direct_file_loading_queue> create_direct_file_loading_queue(int parameter);

    // The stage conveniences: create_shader with the stage's type.
    virtual shader_handle create_vertex_shader(const std::string& name, const shader_source_bundle& source,
                                               const std::string& entry_point);
    virtual shader_handle create_vertex_shader(const std::string& name, const std::string& hlsl,
                                               const std::string& entry_point);
    virtual shader_handle create_geometry_shader(const std::string& name, const shader_source_bundle& source,
                                                 const std::string& entry_point);
    virtual shader_handle create_geometry_shader(const std::string& name, const std::string& hlsl,
                                                 const std::string& entry_point);
    virtual shader_handle create_domain_shader(const std::string& name, const shader_source_bundle& source,
                                               const std::string& entry_point);
    virtual shader_handle create_domain_shader(const std::string& name, const std::string& hlsl,
                                               const std::string& entry_point);
    virtual shader_handle create_hull_shader(const std::string& name, const shader_source_bundle& source,
                                             const std::string& entry_point);
    virtual shader_handle create_hull_shader(const std::string& name, const std::string& hlsl,
                                             const std::string& entry_point);
    virtual shader_handle create_pixel_shader(const std::string& name, const shader_source_bundle& source,
                                              const std::string& entry_point);
    virtual shader_handle create_pixel_shader(const std::string& name, const std::string& hlsl,
                                              const std::string& entry_point);
    virtual shader_handle create_compute_shader(const std::string& name, const shader_source_bundle& source,
                                                const std::string& entry_point, std::uint32_t a, std::uint32_t b,
                                                std::uint32_t c);
    virtual shader_handle create_compute_shader(const std::string& name, const std::string& hlsl,
                                                const std::string& entry_point, std::uint32_t a, std::uint32_t b,
                                                std::uint32_t c);
    // `exports` names the entry points a library exports (empty for single
    // shaders); `layout`, when given, is the layout the shader is compiled
    // against. The three values are passed on unread by the conveniences.
    virtual shader_handle create_shader(shader_type type, const std::string& name, const shader_source_bundle& source,
                                        const std::string& entry_point, const std::vector<std::string>& exports,
                                        const binding_layout_desc* layout, std::uint32_t a, std::uint32_t b,
                                        std::uint32_t c);

    virtual buffer_handle create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                        std::uint32_t reserved, const subresource_data& data);
    virtual buffer_handle create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                        const subresource_data& data);
    // A second texture form that no backend here implements.
    virtual texture_handle create_texture(resource_memory memory, resource_state initial, const texture_desc& desc,
                                          std::uint32_t subresource_count, const subresource_data* data);
    // `data`: one record per subresource, or null.
    virtual texture_handle create_texture(resource_memory memory, resource_state initial, const texture_desc& desc,
                                          const subresource_data* data);
    virtual bool is_valid(buffer_handle buffer) const;
    virtual bool is_valid(texture_handle texture) const;
    virtual void destroy_buffers(std::uint32_t count, const buffer_handle* buffers);
    virtual void destroy_textures(std::uint32_t count, const texture_handle* textures);
    // No effect.
    virtual void reserved_hook();

    virtual void set_debug_name(shader_handle shader, const char* name);
    virtual void set_debug_name(texture_handle texture, const char* name);
    virtual void set_debug_name(buffer_handle buffer, const char* name);
    // "<not implemented>" here.
    virtual std::string debug_name(shader_handle shader) const;
    virtual std::string debug_name(texture_handle texture) const;
    virtual std::string debug_name(buffer_handle buffer) const;
    virtual std::string debug_name(binding_set_handle set) const;

    // The CPU address of the whole buffer.
    virtual void* map(buffer_handle buffer);
    virtual void unmap(buffer_handle buffer);
    // No effect.
    virtual void reserved_hook(std::uint64_t value);
    virtual texture_readback read_texture(texture_handle texture, resource_state current, std::uint32_t subresource);
    virtual std::vector<std::uint8_t> read_buffer(buffer_handle buffer, resource_state current, std::uint64_t offset,
                                                  std::uint64_t size);

    // What the layout records for the binding point (name, 0).
    virtual resource_info find_binding(const std::string& name, binding_layout_handle layout) const;
    // The rule constant data of a resource type is laid out by.
    virtual std::uint32_t buffer_layout_rule(shader_resource_type type) const;
    // The texture and buffer usages the format supports.
    virtual void format_support(resource_format format, std::uint32_t& texture_usage_out,
                                std::uint32_t& buffer_usage_out) const;
    // Whether both states map to the same native state.
    virtual bool states_equivalent(resource_state a, resource_state b) const;

    virtual binding_layout_handle create_binding_layout(const binding_layout_desc& desc);
    virtual local_binding_layout_handle create_local_binding_layout(const local_binding_layout_desc& desc);
    // A set whose contents come later through update_binding_set.
    virtual binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& name);
    // Rewrites the set's descriptors; the GPU must not be using the set.
    virtual void update_binding_set(binding_set_handle set, const binding_set_contents& contents);
    // create_binding_set (layout, name), then update_binding_set with it.
    virtual binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& name,
                                                  const binding_set_contents& contents);

    virtual framebuffer_blueprint_handle create_framebuffer_blueprint(const pipeline_outputs& outputs);
    virtual void unimplemented_operation();
    virtual framebuffer_handle create_framebuffer(const framebuffer_desc& desc);
    virtual void unimplemented_operation(std::uint64_t value);
    virtual multipass_blueprint_handle create_multipass_blueprint(const multipass_blueprint_desc& desc);
    virtual multipass_framebuffer_handle create_multipass_framebuffer(const multipass_framebuffer_desc& desc);

    virtual graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                              binding_layout_handle layout,
                                                              multipass_blueprint_handle blueprint,
                                                              std::uint32_t subpass);
    virtual graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                              binding_layout_handle layout,
                                                              framebuffer_blueprint_handle blueprint);
    virtual compute_pipeline_handle create_compute_pipeline(shader_handle shader, binding_layout_handle layout);
    virtual mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                                      binding_layout_handle layout,
                                                                      multipass_blueprint_handle blueprint,
                                                                      std::uint32_t subpass);
    virtual mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                                      binding_layout_handle layout,
                                                                      framebuffer_blueprint_handle blueprint);
    virtual ray_tracing_pipeline_handle create_ray_tracing_pipeline(const ray_tracing_pipeline_state_desc& desc);
    // One create_ray_tracing_pipeline per description, in order, each handle
    // stored at the description's position.
    virtual void create_ray_tracing_pipelines(const ray_tracing_pipeline_state_desc* descs, std::uint64_t count,
                                              ray_tracing_pipeline_handle* handles);
    // The identifier of an export or hit group of the pipeline.
    virtual shader_identifier_data shader_identifier(ray_tracing_pipeline_handle pipeline,
                                                     const std::string& export_name);

    // Acceleration structures are named by the buffer handle of their storage.
    virtual buffer_handle create_bottom_level_acceleration_structure(const bottom_level_geometry_desc& geometry,
                                                                     std::uint64_t reserved, int build_flags);
    virtual std::uint64_t acceleration_structure_scratch_size(buffer_handle structure) const;
    virtual buffer_handle create_top_level_acceleration_structure(std::uint32_t instance_count,
                                                                  std::uint64_t reserved, int build_flags);
    // Bytes of one native instance description.
    virtual std::uint64_t instance_desc_size() const;
    virtual void set_instance_buffer_address(buffer_handle top_level, std::uint64_t reserved,
                                             buffer_handle instance_buffer);
    // The native dispatch description of the shader tables.
    virtual std::vector<std::uint8_t> dispatch_rays_desc(const dispatch_rays_description& description);

    virtual feature_support query_feature_support();
    virtual query_heap_handle create_query_heap(query_type type, std::uint32_t count);
    virtual buffer_handle create_query_readback_buffer(query_type type, std::uint32_t count);
    // Milliseconds.
    virtual void read_timestamps(buffer_handle buffer, std::uint32_t first, std::uint32_t count, double* out);
    // pipeline_statistics_counter_count values per query.
    virtual void read_pipeline_statistics(buffer_handle buffer, std::uint32_t first, std::uint32_t count,
                                          std::uint64_t* out);
    // "not implemented" here.
    virtual std::string memory_report() const;
    // The barrier dump of pipeline_barrier_text here; a name array, when given,
    // has one name per barrier of its kind.
    virtual std::string describe_barrier(const pipeline_barrier& barrier, const std::string* texture_names,
                                         const std::string* buffer_names) const;

    // create_shader with no exports, the given layout or none, and zeros.
    shader_handle create_shader(shader_type type, const std::string& name, const shader_source_bundle& source,
                                const std::string& entry_point, const binding_layout_desc* layout = nullptr);

    // The first candidate whose reported texture usage has every requested
    // bit. Throws std::runtime_error "None of the given formats is supported
    // with the usage flags <usage> (texture), 0 (buffer)" when none has.
    resource_format find_supported_format(const std::vector<resource_format>& candidates,
                                          std::uint32_t texture_usage) const;
};

}  // namespace vq_gfx
