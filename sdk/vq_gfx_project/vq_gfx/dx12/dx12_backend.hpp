#pragma once
// The Direct3D 12 backend: the device with its descriptor heaps, queues,
// work pools and host transfers, the buffers and textures (each a committed
// resource of its own, named by its index in one resource table) and the
// binding layouts. Created once per program on the owner's thread; takes no
// locks of its own.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/backend_settings.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_set.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_heap.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_gpu_work_manager.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_host_transfer_buffer.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_logical_device.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_resource_table.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/multipass_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_state_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"

namespace vq_gfx::dxgi {
class adapter;
class factory;
}  // namespace vq_gfx::dxgi

namespace vq_gfx::dx12 {

// The categories of the memory statistics, in report order.
enum class memory_category : std::uint32_t {
    vertex_buffer, index_buffer, constant_buffer, uav_buffer, sbt_buffer, as_buffer, texture, render_target, depth,
    uav, count
};

struct memory_statistic {
    std::uint32_t count = 0;
    std::uint64_t requested = 0;
    std::uint64_t allocated = 0;
};

// A descriptor the command buffer clears through: one in the shader-visible
// heap, one in the CPU heap.
struct clear_descriptor {
    D3D12_CPU_DESCRIPTOR_HANDLE cpu{};
    D3D12_GPU_DESCRIPTOR_HANDLE gpu{};
    std::uint32_t increment = 0;
    std::uint32_t count = 1;
};
struct clear_descriptor_pair {
    clear_descriptor shader_visible;
    clear_descriptor cpu_only;
};

// A compute pipeline: the shader and layout it was made from and its state.
struct dx_compute_pipeline {
    shader_handle shader;
    binding_layout_handle layout;
    vq_platform::com_ptr<ID3D12PipelineState> native;
};

struct dx_graphics_pipeline {
    binding_layout_handle layout;
    vq_platform::com_ptr<ID3D12PipelineState> native;
    D3D_PRIMITIVE_TOPOLOGY topology = 0;
    // The stride of each input slot, for binding vertex buffers.
    std::array<std::uint32_t, max_vertex_buffer_layouts> strides{};
};

struct dx_mesh_shading_pipeline {
    binding_layout_handle layout;
    vq_platform::com_ptr<ID3D12PipelineState> native;
};

// What a render pass does with a framebuffer: targets to bind, clears, and
// the transitions into and out of the pass. Eight colour targets and depth
// may all need one, so each list holds nine.
struct dx_framebuffer {
    static constexpr std::size_t max_transitions = max_color_attachments + 1;

    bool no_bind = false;
    std::array<std::array<float, 4>, max_color_attachments> clear_colors{};
    std::array<bool, max_color_attachments> clear{};
    std::uint32_t color_count = 0;
    D3D12_CPU_DESCRIPTOR_HANDLE first_render_target{};
    std::uint32_t render_target_increment = 0;
    bool has_depth = false;
    D3D12_CPU_DESCRIPTOR_HANDLE depth_stencil{};
    bool clear_depth_on_load = false;
    float clear_depth = 1.0f;
    std::uint8_t clear_stencil = 0;
    std::array<D3D12_RESOURCE_BARRIER, max_transitions> begin_transitions{};
    std::uint32_t begin_count = 0;
    std::array<D3D12_RESOURCE_BARRIER, max_transitions> end_transitions{};
    std::uint32_t end_count = 0;
};

// A ray-tracing pipeline or collection; a collection made while
// collections are flattened keeps its shaders and hit groups for the
// pipelines built on it.
struct dx_ray_tracing_pipeline {
    vq_platform::com_ptr<ID3D12StateObject> native;
    std::vector<ray_tracing_shader_export> saved_shaders;
    std::vector<ray_tracing_hit_group> saved_hit_groups;
};

// What a build of an acceleration structure needs, kept under the handle of
// its storage buffer.
struct dx_bottom_level_structure {
    std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> geometry;
    std::uint64_t scratch_size = 0;
};
struct dx_top_level_structure {
    std::uint64_t scratch_size = 0;
    // Set by set_instance_buffer_address.
    std::uint64_t instance_buffer = no_handle;
    std::uint32_t instance_count = 0;
    std::uint64_t result_size = 0;
};

// A multipass render pass runs as one render pass per subpass: each subpass
// has a framebuffer blueprint of its own.
struct dx_multipass_blueprint {
    multipass_blueprint_desc desc;
    std::vector<framebuffer_blueprint_handle> subpass_blueprints;
};

// A query heap with the native type of its queries.
struct dx_query_heap {
    vq_platform::com_ptr<ID3D12QueryHeap> native;
    D3D12_QUERY_TYPE type = D3D12_QUERY_TYPE_TIMESTAMP;
};

// The six descriptor heaps, in creation order.
enum class heap_kind : std::uint32_t { gpu_resources, cpu_resources, render_targets, depth_stencil, gpu_samplers,
                                       cpu_samplers, count };

class dx12_backend : public backend {
public:
    // The binding layouts a backend holds at most.
    static constexpr std::size_t max_binding_layouts = 512;
    // The resource-table entries reserved up front.
    static constexpr std::size_t reserved_resources = 3600;

    // Without an adapter the backend makes a factory of its own and takes its
    // first adapter ("No display adapters found" when there is none). Throws
    // the failed-call report of whatever native set-up step fails; what was
    // made is released.
    dx12_backend(const backend_settings& settings, const dxgi::adapter* rendering_adapter,
                 hlsl_shader_compilation_profile profile);
    // Waits for every pool first.
    ~dx12_backend() override;

    std::string name() const override { return "dx12"; }
    backend_type type() const override { return backend_type::dx12; }
    std::uint32_t reserved_count() const override { return 1; }
    gpu_work_manager* work_manager() override { return m_work_manager.get(); }
    const command_queue* universal_queue() const override { return m_universal_queue.get(); }
    command_queue* universal_queue() override { return m_universal_queue.get(); }
    const command_queue* compute_queue() const override { return m_compute_queue.get(); }
    command_queue* compute_queue() override { return m_compute_queue.get(); }
    const command_queue* copy_queue() const override { return m_copy_queue.get(); }
    command_queue* copy_queue() override { return m_copy_queue.get(); }
    // True between a copy queue and another kind.
    bool needs_ownership_transition(const command_queue& a, const command_queue& b) const override;
    // Null: this backend streams no files into resources yet.
    std::unique_ptr<direct_file_loading_queue> create_direct_file_loading_queue(int parameter) override;

    // The unused argument is ignored.
    buffer_handle create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                std::uint32_t reserved, const subresource_data& data) override;
    // Initial data larger than the buffer is refused before anything is
    // created.
    buffer_handle create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                const subresource_data& data) override;
    using backend::create_texture;
    texture_handle create_texture(resource_memory memory, resource_state initial, const texture_desc& desc,
                                  const subresource_data* data) override;
    bool is_valid(buffer_handle buffer) const override;
    bool is_valid(texture_handle texture) const override;
    // Throw the check report for a handle that names no live resource.
    void destroy_buffers(std::uint32_t count, const buffer_handle* buffers) override;
    void destroy_textures(std::uint32_t count, const texture_handle* textures) override;

    // Shaders get their names with their storage; no effect here.
    void set_debug_name(shader_handle shader, const char* name) override;
    void set_debug_name(texture_handle texture, const char* name) override;
    void set_debug_name(buffer_handle buffer, const char* name) override;
    // "<unknown>" for shaders and binding sets.
    std::string debug_name(shader_handle shader) const override;
    std::string debug_name(texture_handle texture) const override;
    std::string debug_name(buffer_handle buffer) const override;
    std::string debug_name(binding_set_handle set) const override;

    // Throws the failed-call report when the buffer cannot be mapped.
    void* map(buffer_handle buffer) override;
    void unmap(buffer_handle buffer) override;
    // Wait for every pool, then copy through the read-back transfer.
    texture_readback read_texture(texture_handle texture, resource_state current, std::uint32_t subresource) override;
    std::vector<std::uint8_t> read_buffer(buffer_handle buffer, resource_state current, std::uint64_t offset,
                                          std::uint64_t size) override;

    // Compiles the bundle's HLSL text for `entry_point` (a library for
    // shader type 8) and keeps bytecode and reflection under the new handle.
    // The layout and the three values are not used.
    shader_handle create_shader(shader_type type, const std::string& name, const shader_source_bundle& source,
                                const std::string& entry_point, const std::vector<std::string>& exports,
                                const binding_layout_desc* layout, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c) override;
    compute_pipeline_handle create_compute_pipeline(shader_handle shader, binding_layout_handle layout) override;
    framebuffer_blueprint_handle create_framebuffer_blueprint(const pipeline_outputs& outputs) override;
    // Render-target and depth views of the textures with the blueprint's
    // formats, and the transitions the blueprint's states ask for.
    framebuffer_handle create_framebuffer(const framebuffer_desc& desc) override;
    graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                      binding_layout_handle layout,
                                                      framebuffer_blueprint_handle blueprint) override;
    // One framebuffer blueprint per subpass, from the attachments it
    // references; the check report past 10 attachments or 4 subpasses.
    multipass_blueprint_handle create_multipass_blueprint(const multipass_blueprint_desc& desc) override;
    // One framebuffer per subpass.
    multipass_framebuffer_handle create_multipass_framebuffer(const multipass_framebuffer_desc& desc) override;
    // Against the subpass's framebuffer blueprint.
    graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                      binding_layout_handle layout,
                                                      multipass_blueprint_handle blueprint,
                                                      std::uint32_t subpass) override;
    const dx_multipass_blueprint& multipass_blueprint(multipass_blueprint_handle blueprint) const;
    // The framebuffer blueprint of one subpass; the check report past the
    // last.
    framebuffer_blueprint_handle subpass_blueprint(multipass_blueprint_handle blueprint, std::uint32_t subpass) const;
    // The framebuffers of the subpasses, in order.
    const std::vector<framebuffer_handle>& multipass_framebuffer(multipass_framebuffer_handle framebuffer) const;
    // A local root signature: a root constant-buffer view per local buffer
    // at the register the binding layout gives its name, then the root
    // constants. Refuses a 513th layout and a name the layout does not
    // bind.
    local_binding_layout_handle create_local_binding_layout(const local_binding_layout_desc& desc) override;
    ID3D12RootSignature* local_root_signature(local_binding_layout_handle layout) const;
    // Both throw the failed-call report when the device refuses the state
    // object; a batch builds its state objects concurrently and stores them
    // in order.
    ray_tracing_pipeline_handle create_ray_tracing_pipeline(const ray_tracing_pipeline_state_desc& desc) override;
    void create_ray_tracing_pipelines(const ray_tracing_pipeline_state_desc* descs, std::uint64_t count,
                                      ray_tracing_pipeline_handle* handles) override;
    // 32 zero bytes for a name the pipeline does not export.
    shader_identifier_data shader_identifier(ray_tracing_pipeline_handle pipeline,
                                             const std::string& export_name) override;
    // Set by the owner: pipelines take the saved contents of the collections
    // they use instead of the collections.
    bool flatten_ray_tracing_collections = false;
    // The native state object of a description; reads only the device, the
    // shader storage and the tables, so batches build them on tasks.
    vq_platform::com_ptr<ID3D12StateObject> create_ray_tracing_state_object(
        const ray_tracing_pipeline_state_desc& desc, bool flatten) const;
    // A 600-byte pipeline-state stream on the newer device interface; the
    // failed-call report when the device lacks it or refuses the stream.
    mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                              binding_layout_handle layout,
                                                              framebuffer_blueprint_handle blueprint) override;
    mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                              binding_layout_handle layout,
                                                              multipass_blueprint_handle blueprint,
                                                              std::uint32_t subpass) override;
    const dx_mesh_shading_pipeline& mesh_shading_pipeline(mesh_shading_pipeline_handle pipeline) const;
    // A ring-mode set: its tables take their room in every ring once.
    binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& name) override;
    void update_binding_set(binding_set_handle set, const binding_set_contents& contents) override;
    // A static-mode set, filled at once.
    binding_set_handle create_binding_set(binding_layout_handle layout, const std::string& name,
                                          const binding_set_contents& contents) override;

    // Throws the failed-call report when the heap cannot be made.
    query_heap_handle create_query_heap(query_type type, std::uint32_t count) override;
    // A read-back buffer of count results; "Invalid query heap type" for
    // occlusion queries.
    buffer_handle create_query_readback_buffer(query_type type, std::uint32_t count) override;
    // Ticks of the universal queue's clock as milliseconds. Throw the
    // failed-call report when the buffer cannot be mapped.
    void read_timestamps(buffer_handle buffer, std::uint32_t first, std::uint32_t count, double* out) override;
    void read_pipeline_statistics(buffer_handle buffer, std::uint32_t first, std::uint32_t count,
                                  std::uint64_t* out) override;
    std::uint64_t instance_desc_size() const override { return 64; }
    // Each returns the handle of the structure's storage buffer, sized by
    // the device's prebuild information.
    buffer_handle create_bottom_level_acceleration_structure(const bottom_level_geometry_desc& geometry,
                                                             std::uint64_t reserved, int build_flags) override;
    buffer_handle create_top_level_acceleration_structure(std::uint32_t instance_count, std::uint64_t reserved,
                                                          int build_flags) override;
    // The check report for a handle that names no structure.
    std::uint64_t acceleration_structure_scratch_size(buffer_handle structure) const override;
    void set_instance_buffer_address(buffer_handle top_level, std::uint64_t reserved,
                                     buffer_handle instance_buffer) override;
    // Null when the handle names no structure of that level.
    const dx_bottom_level_structure* bottom_level_structure(buffer_handle structure) const;
    const dx_top_level_structure* top_level_structure(buffer_handle structure) const;
    // Asked of the device on the first call only. A failing shading-rate
    // query leaves shading off; the other queries throw the failed-call
    // report.
    feature_support query_feature_support() override;
    // Both 0 for a format without a native one or that the device does not
    // support (a failed query counts as no support).
    void format_support(resource_format format, std::uint32_t& texture_usage_out,
                        std::uint32_t& buffer_usage_out) const override;
    // The 104 bytes of the native dispatch-rays description.
    std::vector<std::uint8_t> dispatch_rays_desc(const dispatch_rays_description& description) override;

    // A handle another device opens the texture with ("Shared texture
    // resource (<handle>)"); the caller closes it. Throws the failed-call
    // report for a texture not created in shared memory.
    HANDLE get_shared_texture_handle(texture_handle texture) const;

    // All zero when the layout has no record for (name, 0).
    resource_info find_binding(const std::string& name, binding_layout_handle layout) const override;
    bool states_equivalent(resource_state a, resource_state b) const override;
    // Refuses a layout past max_binding_layouts; a failed creation leaves
    // the table unchanged.
    binding_layout_handle create_binding_layout(const binding_layout_desc& desc) override;
    std::string memory_report() const override;
    std::string describe_barrier(const pipeline_barrier& barrier, const std::string* texture_names,
                                 const std::string* buffer_names) const override;

    // What the other parts of the backend and the tests reach.
    dx_logical_device& device() { return m_default_device; }
    const dx_logical_device& device() const { return m_default_device; }
    const dx_resource_table& resources() const { return m_resources; }
    ID3D12Resource* native(buffer_handle buffer) const;
    ID3D12Resource* native(texture_handle texture) const;
    dx_descriptor_heap& heap(heap_kind kind) { return *m_heaps[static_cast<std::size_t>(kind)]; }
    dx_descriptor_cache& descriptor_cache() { return *m_descriptor_cache; }
    dx_shader_compiler& shader_compiler() { return *m_shader_compiler; }
    // The reflection of every shader, indexed by shader handle.
    dx_shader_reflections& shader_reflections() { return m_shader_reflections; }
    const dx_binding_layout& binding_layout(binding_layout_handle layout) const;
    const shader_bytecode& bytecode(shader_handle shader) const;
    const dx_binding_set& binding_set(binding_set_handle set) const;
    const pipeline_outputs& framebuffer_blueprint(framebuffer_blueprint_handle blueprint) const;
    const dx_framebuffer& framebuffer(framebuffer_handle framebuffer) const;
    const dx_graphics_pipeline& graphics_pipeline(graphics_pipeline_handle pipeline) const;
    const dx_ray_tracing_pipeline& ray_tracing_pipeline(ray_tracing_pipeline_handle pipeline) const;
    const dx_root_arguments& root_arguments(binding_set_handle set) const;
    const dx_compute_pipeline& compute_pipeline(compute_pipeline_handle pipeline) const;
    const dx_query_heap& query_heap(query_heap_handle heap) const;
    // The address of a live buffer; throws the check report otherwise.
    D3D12_GPU_VIRTUAL_ADDRESS gpu_address(buffer_handle buffer) const;
    std::size_t binding_layout_count() const { return m_binding_layouts.size(); }
    const memory_statistic& statistic(memory_category category) const {
        return m_memory[static_cast<std::size_t>(category)];
    }
    const clear_descriptor_pair* buffer_clear_descriptor(buffer_handle buffer) const;
    const std::vector<clear_descriptor_pair>* texture_clear_descriptors(texture_handle texture) const;
    ID3D12CommandSignature* command_signature(std::size_t index) const { return m_command_signatures[index].get(); }
    D3D_FEATURE_LEVEL max_feature_level() const { return m_max_feature_level; }
    const D3D12_FEATURE_DATA_D3D12_OPTIONS& options() const { return m_options; }
    const D3D12_FEATURE_DATA_ARCHITECTURE& architecture() const { return m_architecture; }
    std::uint32_t node_count() const { return m_node_count; }
    const DXGI_ADAPTER_DESC1& adapter_desc() const { return m_adapter_desc; }

private:
    void check_debug_messages() const;
    // The video-memory budget line, when the backend owns its factory.
    void update_memory_text(bool buffer_form);
    void count_allocation(memory_category category, std::uint64_t requested, std::uint64_t allocated);
    clear_descriptor_pair take_clear_descriptors();
    // The storage buffer of a structure with these inputs, sized by the
    // device's prebuild information (left in `info`).
    buffer_handle create_structure_storage(const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs,
                                           D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO& info);

    // Declared in reverse order of destruction: the factory outlives the
    // device, the device its heaps, queues and pools.
    std::unique_ptr<dxgi::factory> m_factory;
    std::unique_ptr<shader_cache> m_shader_cache;
    std::unique_ptr<dx_shader_compiler> m_shader_compiler;
    dx_shader_reflections m_shader_reflections;
    std::vector<shader_bytecode> m_shader_bytecodes;
    std::vector<dx_compute_pipeline> m_compute_pipelines;
    std::vector<pipeline_outputs> m_framebuffer_blueprints;
    std::vector<dx_framebuffer> m_framebuffers;
    std::vector<dx_graphics_pipeline> m_graphics_pipelines;
    std::vector<dx_ray_tracing_pipeline> m_ray_tracing_pipelines;
    std::vector<dx_mesh_shading_pipeline> m_mesh_shading_pipelines;
    std::vector<dx_multipass_blueprint> m_multipass_blueprints;
    struct local_layout {
        vq_platform::com_ptr<ID3DBlob> blob;
        vq_platform::com_ptr<ID3D12RootSignature> root_signature;
    };
    std::vector<local_layout> m_local_layouts;
    std::vector<std::vector<framebuffer_handle>> m_multipass_framebuffers;
    // Sets and their root arguments, kept where command buffers find them.
    std::vector<std::unique_ptr<dx_binding_set>> m_binding_sets;
    std::vector<std::unique_ptr<dx_root_arguments>> m_root_arguments;
    std::vector<dx_query_heap> m_query_heaps;
    std::map<std::uint64_t, dx_bottom_level_structure> m_bottom_levels;
    std::map<std::uint64_t, dx_top_level_structure> m_top_levels;
    std::optional<feature_support> m_feature_support;
    dx_logical_device m_default_device;
    D3D_FEATURE_LEVEL m_max_feature_level = D3D_FEATURE_LEVEL_11_0;
    D3D12_FEATURE_DATA_D3D12_OPTIONS m_options{};
    D3D12_FEATURE_DATA_ARCHITECTURE m_architecture{};
    std::uint32_t m_node_count = 0;
    DXGI_ADAPTER_DESC1 m_adapter_desc{};
    std::array<std::unique_ptr<dx_descriptor_heap>, static_cast<std::size_t>(heap_kind::count)> m_heaps;
    std::unique_ptr<dx_descriptor_cache> m_descriptor_cache;
    std::unique_ptr<dx_command_queue> m_universal_queue;
    std::unique_ptr<dx_command_queue> m_compute_queue;
    std::unique_ptr<dx_command_queue> m_copy_queue;
    std::unique_ptr<dx_gpu_work_manager> m_work_manager;
    std::unique_ptr<dx_host_transfer_buffer> m_readback_transfer;
    std::unique_ptr<dx_host_transfer_buffer> m_upload_transfer;
    dx_resource_table m_resources;
    // The statistics category each buffer was counted in.
    std::vector<memory_category> m_buffer_categories;
    std::map<std::uint64_t, clear_descriptor_pair> m_buffer_clear_descriptors;
    std::map<std::uint64_t, std::vector<clear_descriptor_pair>> m_texture_clear_descriptors;
    std::vector<std::unique_ptr<dx_binding_layout>> m_binding_layouts;
    // Dispatch, draw, draw indexed, dispatch rays.
    std::array<vq_platform::com_ptr<ID3D12CommandSignature>, 4> m_command_signatures;
    std::array<memory_statistic, static_cast<std::size_t>(memory_category::count)> m_memory{};
    std::string m_memory_text;
};

}  // namespace vq_gfx::dx12
