#pragma once
// The engine's graphics device: every GPU object of the renderer is made,
// named, mapped and released through it, and an object made by an
// operation is released only by its paired operation. Objects that exist
// once per GPU node are handed out as per-node sets; an operation that takes
// a node treats a negative node as the current one.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/command_queue.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/device_memory_statistics.hpp"
#include "engine/zel/graphics/feature_level.hpp"
#include "engine/zel/graphics/input_layout.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/shader_type.hpp"
#include "engine/zel/graphics/root_signature_description.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/subresource_data.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics {

class concurrency_tools;
class pipeline_state;
class resource_factory;
struct graphics_pipeline_state_desc;
struct compute_pipeline_state_desc;
// The device's record of one shader (bytecode, reflection, creation task).
struct native_shader;

// Native state objects; their contents belong to the device's API.
struct native_blend_state;
struct native_rasterizer_state;
struct native_depth_stencil_state;

// Single native objects, opaque to API-neutral code.
using native_root_signature = void*;
using native_command_signature = void*;
using native_object = void*;

class device {
public:
    virtual ~device();

    // The window calls begin_present first and end_present last when it
    // presents a frame; end_present moves rendering to the next node.
    virtual void begin_present() = 0;
    virtual void end_present() = 0;
    virtual std::uint32_t all_nodes_mask() const = 0;
    virtual bool uses_raytracing_fallback() const = 0;
    virtual std::unique_ptr<input_layout> create_input_layout(const input_layout_desc& desc) = 0;
    // Builders made by the device pack constants by the Direct3D register
    // rules; the same for every device, so one body serves them all.
    virtual constant_buffer_reflection_builder create_constant_buffer_reflection_builder(symbol_table& symbols);
    virtual afr_state& afr() = 0;
    virtual const graphics::feature_level& feature_level() const = 0;

    virtual native_query_heap create_query_heap(const query_heap_desc& desc) = 0;
    virtual void destroy_query_heap(native_query_heap heap) = 0;

    // The direct queue "main".
    virtual command_queue& main_command_queue() = 0;
    virtual std::unique_ptr<command_queue> create_command_queue(command_list_type type, std::int32_t priority,
                                                                const char* name) = 0;
    // Per-frame lists get one allocator per frame in flight, others one.
    virtual std::unique_ptr<command_list> create_command_list(command_list_type type, bool per_frame,
                                                              const native_pipeline_state* state,
                                                              const char* name) = 0;

    virtual mapped_subresource map(const native_resource& resource, std::int32_t subresource, map_duration duration,
                                   map_type type, std::uint32_t flags, std::int32_t offset, std::int32_t size) = 0;
    virtual void unmap(const native_resource& resource, std::int32_t subresource, map_duration duration) = 0;
    virtual void get_resource_tiling(const native_resource& resource, std::uint32_t tiling_count,
                                     std::uint32_t* total_tile_count, subresource_tiling* tilings) = 0;

    virtual native_descriptor_table create_depth_stencil_view(const native_resource& resource,
                                                              const depth_stencil_view_desc& desc) = 0;
    virtual void destroy_depth_stencil_view(const native_descriptor_table& table) = 0;
    virtual native_descriptor_table create_sampler_table(std::int32_t count, const sampler_desc* samplers) = 0;
    virtual void destroy_sampler_table(const native_descriptor_table& table) = 0;
    virtual native_descriptor_table allocate_resource_table(std::int32_t count) = 0;
    virtual native_descriptor_table create_resource_table(std::int32_t count, const native_resource* resources,
                                                          const resource_view_desc* views) = 0;
    virtual void destroy_resource_table(const native_descriptor_table& table) = 0;
    virtual std::unique_ptr<native_framebuffer> allocate_framebuffer(std::int32_t render_target_count,
                                                                     bool depth) = 0;
    virtual std::unique_ptr<native_framebuffer> create_framebuffer(std::int32_t count, const native_resource* targets,
                                                                   const render_target_view_desc* target_views,
                                                                   const native_resource* depth,
                                                                   const depth_stencil_view_desc* depth_view) = 0;
    virtual void destroy_framebuffer(std::unique_ptr<native_framebuffer> framebuffer) = 0;
    virtual native_unordered_table allocate_unordered_target_table(std::int32_t count) = 0;
    virtual native_unordered_table create_unordered_target_table(std::int32_t count, const native_resource* resources,
                                                                 const native_resource* counters,
                                                                 const unordered_view_desc* views) = 0;
    virtual void destroy_unordered_target_table(const native_unordered_table& table) = 0;
    virtual void write_resource_table_entry(native_descriptor_table& table, std::int32_t index,
                                            const native_resource& resource, const resource_view_desc& view) = 0;
    virtual void write_framebuffer_target(native_framebuffer& framebuffer, std::int32_t index,
                                          const native_resource& resource, const render_target_view_desc& view) = 0;
    virtual void copy_framebuffer_depth(native_framebuffer& framebuffer, const native_descriptor_table& depth) = 0;
    virtual void write_framebuffer_depth(native_framebuffer& framebuffer, const native_resource& resource,
                                         const depth_stencil_view_desc& view) = 0;
    virtual void write_sampler_table_entry(native_descriptor_table& table, std::int32_t index,
                                           const sampler_desc& sampler) = 0;
    virtual void write_unordered_target_table_entry(native_unordered_table& table, std::int32_t index,
                                                    const native_resource& resource, const native_resource* counter,
                                                    const unordered_view_desc& view) = 0;

    virtual std::unique_ptr<native_blend_state> create_blend_state(const blend_desc& desc) = 0;
    virtual void destroy_blend_state(std::unique_ptr<native_blend_state> state) = 0;
    virtual std::unique_ptr<native_rasterizer_state> create_rasterizer_state(const rasterizer_desc& desc) = 0;
    virtual void destroy_rasterizer_state(std::unique_ptr<native_rasterizer_state> state) = 0;
    virtual std::unique_ptr<native_depth_stencil_state> create_depth_stencil_state(const depth_stencil_desc& desc) = 0;
    virtual void destroy_depth_stencil_state(std::unique_ptr<native_depth_stencil_state> state) = 0;

    virtual native_root_signature create_root_signature(const root_signature_description& desc) = 0;
    virtual void destroy_root_signature(native_root_signature signature) = 0;
    virtual void destroy_pipeline_state(native_object state) = 0;
    // Starts building the native object of `target` from `desc`: at once,
    // or on the worker threads when creation is deferred; `target` must
    // stay alive until wait_for_deferred_creation has returned.
    virtual void create_graphics_pipeline_state(const graphics_pipeline_state_desc& desc, pipeline_state& target) = 0;
    virtual void create_compute_pipeline_state(const compute_pipeline_state_desc& desc, pipeline_state& target) = 0;
    // Compiles HLSL `source` for `stage` (vertex to compute), at once or
    // deferred; the handle is released with destroy_shader.
    virtual native_shader* create_shader(shader_type stage, const std::string& source, const std::string& entry_point,
                                         const std::string& name, compilation_warning_mode warning_mode,
                                         compilation_profile_mode profile_mode) = 0;
    virtual void destroy_shader(native_shader* shader) = 0;
    native_shader* create_vertex_shader(const std::string& source, const std::string& entry_point,
                                        const std::string& name, compilation_warning_mode warning_mode,
                                        compilation_profile_mode profile_mode) {
        return create_shader(shader_type::vertex, source, entry_point, name, warning_mode, profile_mode);
    }
    native_shader* create_hull_shader(const std::string& source, const std::string& entry_point,
                                      const std::string& name, compilation_warning_mode warning_mode,
                                      compilation_profile_mode profile_mode) {
        return create_shader(shader_type::hull, source, entry_point, name, warning_mode, profile_mode);
    }
    native_shader* create_domain_shader(const std::string& source, const std::string& entry_point,
                                        const std::string& name, compilation_warning_mode warning_mode,
                                        compilation_profile_mode profile_mode) {
        return create_shader(shader_type::domain, source, entry_point, name, warning_mode, profile_mode);
    }
    native_shader* create_geometry_shader(const std::string& source, const std::string& entry_point,
                                          const std::string& name, compilation_warning_mode warning_mode,
                                          compilation_profile_mode profile_mode) {
        return create_shader(shader_type::geometry, source, entry_point, name, warning_mode, profile_mode);
    }
    native_shader* create_pixel_shader(const std::string& source, const std::string& entry_point,
                                       const std::string& name, compilation_warning_mode warning_mode,
                                       compilation_profile_mode profile_mode) {
        return create_shader(shader_type::pixel, source, entry_point, name, warning_mode, profile_mode);
    }
    native_shader* create_compute_shader(const std::string& source, const std::string& entry_point,
                                         const std::string& name, compilation_warning_mode warning_mode,
                                         compilation_profile_mode profile_mode) {
        return create_shader(shader_type::compute, source, entry_point, name, warning_mode, profile_mode);
    }
    // The device-wide cache of shared states, samplers, root signatures,
    // pipeline states, input layouts and textures.
    virtual graphics::resource_factory& resource_factory() = 0;

    // The caller's holder of the task machinery; it must outlive the
    // device's use of it and be set before the first deferred creation.
    virtual void set_concurrency_tools(const std::unique_ptr<concurrency_tools>* tools) = 0;
    virtual bool wait_for_deferred_creation() = 0;

    virtual std::int32_t max_frames_in_flight() const = 0;
    // The shading-language query: true when the device compiles GLSL, so
    // tools that carry both texts pick the GLSL one. Direct3D devices
    // compile HLSL.
    virtual bool compiles_glsl() const { return false; }

    virtual native_command_signature create_command_signature(const command_signature_desc& desc,
                                                              const native_root_signature* root_signature) = 0;
    virtual void destroy_command_signature(native_command_signature signature) = 0;

    virtual std::unique_ptr<fence_event> create_fence_event(bool manual_reset) = 0;
    virtual std::unique_ptr<fence> create_fence(std::uint64_t initial_value, std::uint32_t flags) = 0;

    virtual native_resource_heap create_resource_heap(const resource_heap_desc& desc) = 0;
    virtual void destroy_resource_heap(native_resource_heap heap) = 0;
    virtual native_buffer create_buffer(resource_memory memory, const buffer_desc& desc, resource_state state,
                                        const subresource_data* data) = 0;
    virtual native_buffer create_buffer(const native_resource_heap& heap, std::uint64_t heap_offset,
                                        const buffer_desc& desc, resource_state state,
                                        const subresource_data* data) = 0;
    virtual native_texture create_texture(std::int32_t node, std::uint32_t visible_node_mask, resource_memory memory,
                                          const texture_desc& desc, resource_state state,
                                          const resource_clear_value& clear_value, const subresource_data* data) = 0;
    virtual native_texture create_texture(const native_resource_heap& heap, std::uint64_t heap_offset,
                                          const texture_desc& desc, resource_state state,
                                          const resource_clear_value& clear_value, const subresource_data* data) = 0;
    virtual native_texture create_reserved_texture(std::int32_t node, std::uint32_t visible_node_mask,
                                                   const texture_desc& desc, resource_state state,
                                                   const resource_clear_value& clear_value) = 0;
    virtual void destroy_buffer(native_buffer& buffer) = 0;
    virtual void destroy_texture(native_texture& texture) = 0;
    virtual afr_set<std::uint64_t> buffer_gpu_addresses(const native_buffer& buffer) = 0;
    virtual std::uint64_t buffer_allocation_size(const buffer_desc& desc) = 0;
    virtual std::uint64_t texture_allocation_size(const texture_desc& desc) = 0;
    virtual void release_upload_buffers() = 0;
    virtual tools::device_memory_statistics& memory_statistics() = 0;

    virtual std::int64_t cpu_timestamp() = 0;
    virtual std::int64_t cpu_timestamp_frequency() = 0;
    virtual std::int32_t set_stable_power_state(bool enable) = 0;

    virtual void set_native_object_name(native_object object, std::uint32_t byte_count, const void* text) = 0;
    virtual void set_native_set_name(const afr_native_set& objects, std::uint32_t byte_count, const void* text) = 0;
    virtual void set_command_list_name(command_list& list, const char* name) = 0;
    virtual void set_resource_name(const afr_native_set& objects, const char* name) = 0;
};

}  // namespace zel::graphics
