#pragma once
// The engine's graphics device on Direct3D 12: one native device with up to
// four linked GPU nodes, its descriptor heaps and the objects it makes for
// the renderer. Everything it creates for itself it owns; objects handed out
// by an operation are released through the paired operation.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/zel/concurrent/main_thread_task_loop.hpp"
#include "engine/zel/dx/descriptor_heap.hpp"
#include "engine/zel/dx/dx_command_queue.hpp"
#include "engine/zel/dx/dx_device_creation_parameters.hpp"
#include "engine/zel/dx/dx_feature_level.hpp"
#include "engine/zel/dx/upload_buffer.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/shading_program.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel {
class globals;
}

namespace zel::graphics::dx {

class dx_shader_compiler;
class raytracing_pipeline_state_object;
class dx_pso_compiler;
class dx_resource_factory;

class dx_device final : public device {
public:
    // Creates the native device on the parameters' adapter and what the
    // device needs for itself; a failing step throws and releases what the
    // steps before it made. Throws graphics_error for max_frames_in_flight
    // below 1 and for more than four nodes, before anything is sized by them.
    dx_device(globals& globals, const dx_device_creation_parameters& parameters);
    ~dx_device() override;
    dx_device(const dx_device&) = delete;
    dx_device& operator=(const dx_device&) = delete;

    ID3D12Device5* native() const { return m_native.device.get(); }
    const graphics::afr_state& afr_state_ref() const { return m_afr; }
    descriptor_heap& resource_heap() const { return *m_resource_heap; }
    descriptor_heap& render_target_heap() const { return *m_render_target_heap; }
    descriptor_heap& depth_stencil_heap() const { return *m_depth_stencil_heap; }
    descriptor_heap& sampler_heap() const { return *m_sampler_heap; }
    descriptor_heap& staging_resource_heap() const { return *m_staging_resource_heap; }
    ID3D12RootSignature* empty_root_signature() const { return m_empty_root_signature.get(); }
    bool multi_threaded_creation() const { return m_multi_threaded_creation; }
    // Counts pipeline-state creations not yet finished.
    concurrent::main_thread_task_loop& creation_loop() const { return *m_creation_loop; }

    // GPU progress tracking: notes `label` in the current frame slot and
    // returns the marker a command list writes to the progress buffer
    // ((index in slot) | (slot << 16)); 0 without progress tracking.
    std::uint32_t progress_marker(const std::string& label);
    // The label of the last marker the GPU wrote on the current node.
    std::string gpu_crash_report() const;
    // Records on `list` the marker of `label` into the current node's
    // progress buffer; nothing without progress tracking.
    void mark_progress(ID3D12GraphicsCommandList4* list, const std::string& label);
    const mapped_subresource& progress_mapping() const { return m_progress_mapping; }

    // Slots of the engine's device interface.
    void begin_present() override {}
    void end_present() override;
    std::uint32_t all_nodes_mask() const override { return m_afr.all_nodes_mask(); }
    bool uses_raytracing_fallback() const override { return static_cast<bool>(m_native.rt_fallthrough_device); }
    std::unique_ptr<input_layout> create_input_layout(const input_layout_desc& desc) override;
    graphics::afr_state& afr() override { return m_afr; }
    const graphics::feature_level& feature_level() const override { return *m_feature_level; }

    native_query_heap create_query_heap(const query_heap_desc& desc) override;
    void destroy_query_heap(native_query_heap heap) override;

    command_queue& main_command_queue() override { return *m_main_queue; }
    dx_command_queue& main_dx_command_queue() const { return *m_main_queue; }
    std::unique_ptr<command_queue> create_command_queue(command_list_type type, std::int32_t priority,
                                                        const char* name) override;
    std::unique_ptr<command_list> create_command_list(command_list_type type, bool per_frame,
                                                      const native_pipeline_state* state, const char* name) override;
    std::unique_ptr<fence_event> create_fence_event(bool manual_reset) override;
    std::unique_ptr<fence> create_fence(std::uint64_t initial_value, std::uint32_t flags) override;
    void set_command_list_name(command_list& list, const char* name) override;

    mapped_subresource map(const native_resource& resource, std::int32_t subresource, map_duration duration,
                           map_type type, std::uint32_t flags, std::int32_t offset, std::int32_t size) override;
    void unmap(const native_resource& resource, std::int32_t subresource, map_duration duration) override;
    void get_resource_tiling(const native_resource& resource, std::uint32_t tiling_count,
                             std::uint32_t* total_tile_count, subresource_tiling* tilings) override;

    native_descriptor_table create_depth_stencil_view(const native_resource& resource,
                                                      const depth_stencil_view_desc& desc) override;
    void destroy_depth_stencil_view(const native_descriptor_table&) override {}
    native_descriptor_table create_sampler_table(std::int32_t count, const sampler_desc* samplers) override;
    void destroy_sampler_table(const native_descriptor_table& table) override;
    native_descriptor_table allocate_resource_table(std::int32_t count) override;
    native_descriptor_table create_resource_table(std::int32_t count, const native_resource* resources,
                                                  const resource_view_desc* views) override;
    void destroy_resource_table(const native_descriptor_table& table) override;
    std::unique_ptr<native_framebuffer> allocate_framebuffer(std::int32_t render_target_count, bool depth) override;
    std::unique_ptr<native_framebuffer> create_framebuffer(std::int32_t count, const native_resource* targets,
                                                           const render_target_view_desc* target_views,
                                                           const native_resource* depth,
                                                           const depth_stencil_view_desc* depth_view) override;
    void destroy_framebuffer(std::unique_ptr<native_framebuffer> framebuffer) override;
    native_unordered_table allocate_unordered_target_table(std::int32_t count) override;
    native_unordered_table create_unordered_target_table(std::int32_t count, const native_resource* resources,
                                                         const native_resource* counters,
                                                         const unordered_view_desc* views) override;
    void destroy_unordered_target_table(const native_unordered_table& table) override;
    void write_resource_table_entry(native_descriptor_table& table, std::int32_t index,
                                    const native_resource& resource, const resource_view_desc& view) override;
    void write_framebuffer_target(native_framebuffer& framebuffer, std::int32_t index, const native_resource& resource,
                                  const render_target_view_desc& view) override;
    void copy_framebuffer_depth(native_framebuffer& framebuffer, const native_descriptor_table& depth) override;
    void write_framebuffer_depth(native_framebuffer& framebuffer, const native_resource& resource,
                                 const depth_stencil_view_desc& view) override;
    void write_sampler_table_entry(native_descriptor_table& table, std::int32_t index,
                                   const sampler_desc& sampler) override;
    void write_unordered_target_table_entry(native_unordered_table& table, std::int32_t index,
                                            const native_resource& resource, const native_resource* counter,
                                            const unordered_view_desc& view) override;

    std::unique_ptr<native_blend_state> create_blend_state(const blend_desc& desc) override;
    void destroy_blend_state(std::unique_ptr<native_blend_state> state) override;
    std::unique_ptr<native_rasterizer_state> create_rasterizer_state(const rasterizer_desc& desc) override;
    void destroy_rasterizer_state(std::unique_ptr<native_rasterizer_state> state) override;
    std::unique_ptr<native_depth_stencil_state> create_depth_stencil_state(const depth_stencil_desc& desc) override;
    void destroy_depth_stencil_state(std::unique_ptr<native_depth_stencil_state> state) override;

    native_root_signature create_root_signature(const root_signature_description& desc) override;
    void destroy_root_signature(native_root_signature signature) override { release_native(signature); }
    void destroy_pipeline_state(native_object state) override { release_native(state); }
    // Pipeline states and shaders (dx_device_pipelines.cpp): deferred to the
    // worker threads when multi-threaded creation is on and concurrency
    // tools with workers are set, else built at once.
    void create_graphics_pipeline_state(const graphics_pipeline_state_desc& desc, pipeline_state& target) override;
    void create_compute_pipeline_state(const compute_pipeline_state_desc& desc, pipeline_state& target) override;
    native_shader* create_shader(shader_type stage, const std::string& source, const std::string& entry_point,
                                 const std::string& name, compilation_warning_mode warning_mode,
                                 compilation_profile_mode profile_mode) override;
    void destroy_shader(native_shader* shader) override;
    // Made on first use, so a device that never asks for shared objects
    // creates none of the standard states.
    graphics::resource_factory& resource_factory() override;
    dx_pso_compiler& pso_compiler() const { return *m_pso_compiler; }

    void set_concurrency_tools(const std::unique_ptr<concurrency_tools>* tools) override;
    bool wait_for_deferred_creation() override;

    std::int32_t max_frames_in_flight() const override { return m_max_frames_in_flight; }

    native_command_signature create_command_signature(const command_signature_desc& desc,
                                                      const native_root_signature* root_signature) override;
    void destroy_command_signature(native_command_signature signature) override { release_native(signature); }

    native_resource_heap create_resource_heap(const resource_heap_desc& desc) override;
    void destroy_resource_heap(native_resource_heap heap) override;
    native_buffer create_buffer(resource_memory memory, const buffer_desc& desc, resource_state state,
                                const subresource_data* data) override;
    native_buffer create_buffer(const native_resource_heap& heap, std::uint64_t heap_offset, const buffer_desc& desc,
                                resource_state state, const subresource_data* data) override;
    native_texture create_texture(std::int32_t node, std::uint32_t visible_node_mask, resource_memory memory,
                                  const texture_desc& desc, resource_state state,
                                  const resource_clear_value& clear_value, const subresource_data* data) override;
    native_texture create_texture(const native_resource_heap& heap, std::uint64_t heap_offset,
                                  const texture_desc& desc, resource_state state,
                                  const resource_clear_value& clear_value, const subresource_data* data) override;
    native_texture create_reserved_texture(std::int32_t node, std::uint32_t visible_node_mask,
                                           const texture_desc& desc, resource_state state,
                                           const resource_clear_value& clear_value) override;
    void destroy_buffer(native_buffer& buffer) override { release_set(buffer); }
    void destroy_texture(native_texture& texture) override { release_set(texture); }
    afr_set<std::uint64_t> buffer_gpu_addresses(const native_buffer& buffer) override;
    std::uint64_t buffer_allocation_size(const buffer_desc& desc) override;
    std::uint64_t texture_allocation_size(const texture_desc& desc) override;
    void release_upload_buffers() override;
    tools::device_memory_statistics& memory_statistics() override { return *m_memory_statistics; }

    std::int64_t cpu_timestamp() override;
    std::int64_t cpu_timestamp_frequency() override;
    std::int32_t set_stable_power_state(bool enable) override;

    void set_native_object_name(native_object object, std::uint32_t byte_count, const void* text) override;
    void set_native_set_name(const afr_native_set& objects, std::uint32_t byte_count, const void* text) override;
    void set_resource_name(const afr_native_set& objects, const char* name) override;

    // Puts an upload buffer in a node's slot (the device's own are made with
    // the device); null empties the slot.
    void set_upload_buffer(std::int32_t node, std::unique_ptr<dx_upload_buffer> upload_buffer);

    // A ray-tracing pipeline state object from subobjects a
    // raytracing_pipeline_description validated (dx_device_raytracing.cpp);
    // a refused creation throws function_error.
    std::unique_ptr<raytracing_pipeline_state_object> create_raytracing_pipeline(
        const std::vector<D3D12_STATE_SUBOBJECT>& subobjects) const;

    // The one shader compiler of the device; creation tasks hold it too, so
    // it may outlive the device.
    const std::shared_ptr<dx_shader_compiler>& shader_compiler() const { return m_shader_compiler; }

private:
    struct logger {
        logging::log_registry* registry;
    };
    struct native_members {
        com_ptr<ID3D12Device5> device;
        // Ray-tracing fallback device; nothing creates it.
        com_ptr<IUnknown> rt_fallthrough_device;
    };

    static void release_native(void* object);
    void release_set(afr_native_set& set);
    // The node a creation or view writes for node slot j: empty sets stand
    // for null resources.
    static ID3D12Resource* node_resource(const native_resource& resource, std::size_t node);
    bool is_virtual_heap(const native_resource_heap& heap) const;
    void upload_initial_data(std::size_t node, ID3D12Resource* resource, const D3D12_RESOURCE_DESC& desc,
                             resource_state state, const subresource_data* data, bool committed_texture);
    // Initial data of a placed resource on `node`, laid out by the
    // resource's own description.
    void fill_placed_resource(std::size_t node, ID3D12Heap* heap, ID3D12Resource* resource, resource_state state,
                              const subresource_data* data);
    ID3D12Resource* create_texture_for_single_node(std::int32_t node, std::uint32_t visible_mask,
                                                   resource_memory memory, const texture_desc& desc,
                                                   resource_state state, const resource_clear_value& clear_value,
                                                   const subresource_data* data);
    // Stores a resource made on `node` in every slot of `visible_mask`,
    // with one reference per slot.
    native_texture spread_over_nodes(ID3D12Resource* resource, std::uint32_t visible_mask);
    void write_unordered_access_views(native_unordered_table& table, std::int32_t first_index, std::int32_t count,
                                      const native_resource* resources, const native_resource* counters,
                                      const unordered_view_desc* views);
    void create_progress_buffer();
    void construct(globals& globals, const dx_device_creation_parameters& parameters);
    // Gives back every member in dependency order (destructor and failed
    // construction alike).
    void release_members() noexcept;
    void create_shader_compiler(globals& globals, const dx_device_creation_parameters& parameters);
    void create_pso_compiler(const dx_device_creation_parameters& parameters);
    void release_pipeline_objects();
    bool deferred_creation() const;
    // The sink of the concurrency tools; null without them.
    concurrent::task_sink* creation_sink() const;
    // Counts the creation, then runs the task at once or registers it with
    // the program's `stages` and queues it.
    void start_pipeline_creation(const std::shared_ptr<concurrent::task>& task, const shading_program* program,
                                 std::span<const shading_program::slot> stages);

    native_members m_native;
    graphics::afr_state m_afr;
    std::unique_ptr<dx_command_queue> m_main_queue;
    bool m_disable_command_submission;
    bool m_disable_explicit_resource_heaps;
    com_ptr<ID3D12RootSignature> m_empty_root_signature;
    std::int32_t m_max_frames_in_flight;
    std::unique_ptr<dx_feature_level> m_feature_level;
    std::unique_ptr<descriptor_heap> m_resource_heap;
    std::unique_ptr<descriptor_heap> m_render_target_heap;
    std::unique_ptr<descriptor_heap> m_depth_stencil_heap;
    std::unique_ptr<descriptor_heap> m_sampler_heap;
    bool m_progress_tracking;
    native_buffer m_progress_buffer;
    mapped_subresource m_progress_mapping;
    std::vector<std::vector<std::string>> m_progress_labels;
    std::uint64_t m_progress_slot = 0;
    mutable std::mutex m_progress_mutex;
    std::unique_ptr<descriptor_heap> m_staging_resource_heap;
    std::array<std::unique_ptr<dx_upload_buffer>, afr_state::max_node_count> m_upload_buffer;
    bool m_upload_buffers_released = false;
    std::unique_ptr<logger> m_logger;
    std::unique_ptr<tools::device_memory_statistics> m_memory_statistics;
    const std::unique_ptr<concurrency_tools>* m_concurrency_tools = nullptr;
    std::unique_ptr<concurrent::main_thread_task_loop> m_creation_loop;
    bool m_multi_threaded_creation;
    std::unique_ptr<dx_pso_compiler> m_pso_compiler;
    std::unique_ptr<dx_resource_factory> m_resource_factory;
    std::shared_ptr<dx_shader_compiler> m_shader_compiler;
};

}  // namespace zel::graphics::dx
