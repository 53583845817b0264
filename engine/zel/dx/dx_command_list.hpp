#pragma once
// The engine's command list on Direct3D 12: one native list and one
// allocator ring per node. It remembers the state it set last and issues no
// native call for a graphics binding that would not change anything.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/dx/command_allocator_ring.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/acceleration_structure_build_desc.hpp"
#include "engine/zel/graphics/dispatch_rays_desc.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_device;
class raytracing_pipeline_state_object;

class dx_command_list final : public command_list {
public:
    static constexpr std::size_t max_root_parameters = 64;

    // Node 0's list starts open on ring 0's first allocator; the other
    // nodes' lists start closed.
    dx_command_list(std::int32_t allocator_count, command_list_type type, const native_pipeline_state* state,
                    dx_device& device);
    ~dx_command_list() override;
    dx_command_list(const dx_command_list&) = delete;
    dx_command_list& operator=(const dx_command_list&) = delete;

    ID3D12GraphicsCommandList4* native() const { return m_native_ptr.cmdlist; }
    ID3D12GraphicsCommandList4* native(std::int32_t node) const { return m_afr_native.cmdlist[node].get(); }
    std::int32_t node() const { return m_node; }
    command_allocator_ring* allocator_ring() const { return m_allocator_ring; }
    command_allocator_ring* allocator_ring(std::int32_t node) const { return m_afr_allocator_rings[node].get(); }

    void execute_bundle(const native_holder& bundle) override;
    void close() override;
    void reset(const native_pipeline_state* state, std::int32_t node) override;
    command_list_type type() override { return m_type; }
    void copy_resource_between_nodes(native_resource destination, std::int32_t destination_node,
                                     native_resource source, std::int32_t source_node) override;
    void copy_resource(native_resource destination, native_resource source) override;
    void copy_resource_to_next_node(native_resource resource) override;
    void copy_resource_from_previous_node(native_resource resource) override;
    void resolve_subresource(native_resource destination, std::uint32_t destination_subresource,
                             native_resource source, std::uint32_t source_subresource, std::int32_t format) override;
    void copy_texture_region(native_resource destination, std::int32_t destination_subresource, std::uint32_t x,
                             std::uint32_t y, std::uint32_t z, native_resource source, std::int32_t source_subresource,
                             const D3D12_BOX* source_box) override;
    void copy_buffer_region(native_resource destination, std::int32_t destination_offset, native_resource source,
                            std::int32_t source_offset, std::int32_t byte_count) override;
    std::int32_t subresource_index(std::int32_t mip, std::int32_t array_slice, std::int32_t mip_count) override {
        return mip + array_slice * mip_count;
    }
    void clear_unordered_access_float(const native_unordered_table& table, std::int32_t index,
                                      const native_resource& resource, const float values[4]) override;
    void clear_unordered_access_uint(const native_unordered_table& table, std::int32_t index,
                                     const native_resource& resource, const std::uint32_t values[4]) override;
    void clear_depth_stencil(const native_descriptor_table& view, std::int32_t flags, float depth,
                             std::uint8_t stencil) override;
    void clear_render_target(const framebuffer_holder& framebuffer, std::int32_t index, const float colour[4]) override;
    void clear_depth_stencil(const framebuffer_holder& framebuffer, std::int32_t flags, float depth,
                             std::uint8_t stencil) override;
    bool discard_resource(const native_resource& resource) override;
    void set_graphics_root_signature(const native_holder& signature) override;
    void set_compute_root_signature(const native_holder& signature) override;
    void set_pipeline_state(const native_pipeline_state& state) override;
    using command_list::resource_barriers;
    void resource_barriers(std::int32_t count, const resource_barrier* barriers) override;
    void set_render_targets(const framebuffer_holder& framebuffer, const native_descriptor_table& depth) override;
    void set_framebuffer(const framebuffer_holder& framebuffer) override;
    void set_primitive_topology(std::int32_t topology) override;
    void set_index_buffer(const index_buffer_binding& binding) override;
    void set_vertex_buffers(std::int32_t count, const vertex_buffer_binding* bindings) override;
    void set_viewports_and_scissors(std::int32_t count, const D3D12_VIEWPORT* viewports,
                                    const RECT* rectangles) override;
    void set_viewports(std::int32_t count, const D3D12_VIEWPORT* viewports) override;
    void set_stencil_reference(std::uint32_t reference) override;
    void set_blend_factor(const float factor[4]) override;
    void set_graphics_sampler_table(std::int32_t index, const native_descriptor_table& table) override;
    void set_compute_sampler_table(std::int32_t index, const native_descriptor_table& table) override;
    void set_graphics_resource_table(std::int32_t index, const native_descriptor_table& table) override;
    void set_compute_resource_table(std::int32_t index, const native_descriptor_table& table) override;
    void set_graphics_unordered_target_table(std::int32_t index, const native_unordered_table& table) override;
    void set_compute_unordered_target_table(std::int32_t index, const native_unordered_table& table) override;
    void set_graphics_constants(std::int32_t index, std::uint32_t count, const void* values,
                                std::uint32_t offset) override;
    void set_compute_constants(std::int32_t index, std::uint32_t count, const void* values,
                               std::uint32_t offset) override;
    void set_graphics_constant_buffer(std::int32_t index, const gpu_address_set& addresses) override;
    void set_compute_constant_buffer(std::int32_t index, const gpu_address_set& addresses) override;
    void set_graphics_shader_resource(std::int32_t index, const gpu_address_set& addresses) override;
    void set_compute_shader_resource(std::int32_t index, const gpu_address_set& addresses) override;
    void set_compute_unordered_access(std::int32_t index, const std::uint64_t& address) override;
    void set_compute_unordered_access(std::int32_t index, const gpu_address_set& addresses) override;
    void set_stream_output_targets(std::int32_t start_slot, std::int32_t count,
                                   const stream_output_target* targets) override;
    void set_graphics_unordered_access(std::int32_t index, const std::uint64_t& address) override;
    void set_graphics_unordered_access(std::int32_t index, const gpu_address_set& addresses) override;
    void set_compute_acceleration_structure(std::int32_t index, const gpu_address_set& addresses) override;
    void draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t start_vertex,
              std::uint32_t start_instance) override;
    void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t start_index,
                      std::int32_t base_vertex, std::uint32_t start_instance) override;
    void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) override;
    void execute_indirect(const native_holder& signature, std::uint32_t max_count, const native_resource& arguments,
                          std::int32_t argument_offset, const native_resource& count_buffer,
                          std::int32_t count_offset) override;
    void execute_indirect(const native_holder& signature, std::uint32_t max_count, const native_resource& arguments,
                          std::int32_t argument_offset) override;
    void begin_query(const native_query_heap& heap, std::uint32_t index, std::int32_t type) override;
    void end_query(const native_query_heap& heap, std::uint32_t index, std::int32_t type) override;
    void resolve_query_data(const native_query_heap& heap, std::int32_t type, std::uint32_t start_index,
                            std::uint32_t count, const native_resource& destination,
                            std::int32_t destination_offset) override;
    void set_marker(const char*) override {}
    void begin_event(const char* name) override;
    void end_event() override {}

    // Ray tracing, reached by a cast of the command list
    // (dx_command_list_raytracing.cpp). None of them is cached.
    void set_raytracing_pipeline(const raytracing_pipeline_state_object& state_object);
    void build_bottom_level_acceleration_structure(const acceleration_structure_build_desc& build);
    void dispatch_rays(const dispatch_rays_desc& desc);

private:
    template <class T>
    T* at_node(const afr_native_set& set) const {
        return static_cast<T*>(set.afr_data(static_cast<std::size_t>(m_node)));
    }
    std::uint64_t address_at_node(const gpu_address_set& set) const {
        return set.afr_data(static_cast<std::size_t>(m_node));
    }
    void bind_descriptor_heaps();

    struct native_pointers {
        ID3D12GraphicsCommandList4* cmdlist = nullptr;
    };
    struct afr_native_lists {
        std::array<com_ptr<ID3D12GraphicsCommandList4>, afr_state::max_node_count> cmdlist;
    };

    native_pointers m_native_ptr;
    afr_native_lists m_afr_native;
    const afr_state* m_afr;
    std::int32_t m_node = 0;
    command_allocator_ring* m_allocator_ring = nullptr;
    std::array<std::unique_ptr<command_allocator_ring>, afr_state::max_node_count> m_afr_allocator_rings;
    command_list_type m_type;
    dx_device& m_device;
    ID3D12RootSignature* m_graphics_root_signature = nullptr;
    ID3D12RootSignature* m_compute_root_signature = nullptr;
    ID3D12PipelineState* m_pso = nullptr;
    std::int32_t m_topology = 0;
    std::vector<D3D12_RESOURCE_BARRIER> m_barriers;
    std::array<D3D12_VERTEX_BUFFER_VIEW, 4> m_vertex_buffers{};
    D3D12_INDEX_BUFFER_VIEW m_index_buffer{};
    std::array<std::uint64_t, max_root_parameters> m_root_bindings{};
};

}  // namespace zel::graphics::dx
