#pragma once
// The engine's command recording interface. A list records for one GPU node
// at a time (chosen by reset); every handle is a per-node set and the list
// takes the entry of its node.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/command_list_type.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "platform/win32/win32.hpp"

struct D3D12_BOX;
struct D3D12_VIEWPORT;

namespace zel::graphics {

using gpu_address_set = afr_set<std::uint64_t>;

// One barrier: kind 0 transition, 1 aliasing, 2 unordered access; the
// subresource 0xFFFFFFFF means all of them.
struct resource_barrier {
    std::int32_t kind = 0;
    native_resource resource;
    native_resource aliasing_resource;
    std::uint32_t subresource = 0xFFFFFFFF;
    std::uint32_t state_before = 0;
    std::uint32_t state_after = 0;
};

struct vertex_buffer_binding {
    gpu_address_set address;
    std::uint32_t stride = 0;
    std::uint32_t size = 0;
};

struct index_buffer_binding {
    std::int32_t format = 0;
    gpu_address_set address;
    std::uint32_t size = 0;
};

struct stream_output_target {
    std::uint64_t size = 0;
    gpu_address_set address;
    gpu_address_set filled_size_address;
};

// Holders whose first word is the native object: a root signature, a
// framebuffer holder, a bundle, a command signature.
struct native_holder {
    void* native = nullptr;
};
struct framebuffer_holder {
    const native_framebuffer* framebuffer = nullptr;
};

class command_list {
public:
    virtual ~command_list();
    virtual void execute_bundle(const native_holder& bundle) = 0;
    virtual void close() = 0;
    // Starts recording for `node` (negative: the current node); may wait
    // until the GPU is done with the next allocator.
    virtual void reset(const native_pipeline_state* state, std::int32_t node) = 0;
    virtual command_list_type type() = 0;
    virtual void copy_resource_between_nodes(native_resource destination, std::int32_t destination_node,
                                             native_resource source, std::int32_t source_node) = 0;
    virtual void copy_resource(native_resource destination, native_resource source) = 0;
    virtual void copy_resource_to_next_node(native_resource resource) = 0;
    virtual void copy_resource_from_previous_node(native_resource resource) = 0;
    virtual void resolve_subresource(native_resource destination, std::uint32_t destination_subresource,
                                     native_resource source, std::uint32_t source_subresource,
                                     std::int32_t format) = 0;
    virtual void copy_texture_region(native_resource destination, std::int32_t destination_subresource,
                                     std::uint32_t x, std::uint32_t y, std::uint32_t z, native_resource source,
                                     std::int32_t source_subresource, const D3D12_BOX* source_box) = 0;
    virtual void copy_buffer_region(native_resource destination, std::int32_t destination_offset,
                                    native_resource source, std::int32_t source_offset, std::int32_t byte_count) = 0;
    virtual std::int32_t subresource_index(std::int32_t mip, std::int32_t array_slice, std::int32_t mip_count) = 0;
    virtual void clear_unordered_access_float(const native_unordered_table& table, std::int32_t index,
                                              const native_resource& resource, const float values[4]) = 0;
    virtual void clear_unordered_access_uint(const native_unordered_table& table, std::int32_t index,
                                             const native_resource& resource, const std::uint32_t values[4]) = 0;
    virtual void clear_depth_stencil(const native_descriptor_table& view, std::int32_t flags, float depth,
                                     std::uint8_t stencil) = 0;
    virtual void clear_render_target(const framebuffer_holder& framebuffer, std::int32_t index,
                                     const float colour[4]) = 0;
    virtual void clear_depth_stencil(const framebuffer_holder& framebuffer, std::int32_t flags, float depth,
                                     std::uint8_t stencil) = 0;
    virtual bool discard_resource(const native_resource& resource) = 0;
    virtual void set_graphics_root_signature(const native_holder& signature) = 0;
    virtual void set_compute_root_signature(const native_holder& signature) = 0;
    virtual void set_pipeline_state(const native_pipeline_state& state) = 0;
    virtual void resource_barriers(std::int32_t count, const resource_barrier* barriers) = 0;
    // Two or three barriers recorded in one call, in argument order.
    void resource_barriers(const resource_barrier& first, const resource_barrier& second) {
        const resource_barrier barriers[] = {first, second};
        resource_barriers(2, barriers);
    }
    void resource_barriers(const resource_barrier& first, const resource_barrier& second,
                           const resource_barrier& third) {
        const resource_barrier barriers[] = {first, second, third};
        resource_barriers(3, barriers);
    }
    virtual void set_render_targets(const framebuffer_holder& framebuffer, const native_descriptor_table& depth) = 0;
    virtual void set_framebuffer(const framebuffer_holder& framebuffer) = 0;
    virtual void set_primitive_topology(std::int32_t topology) = 0;
    virtual void set_index_buffer(const index_buffer_binding& binding) = 0;
    virtual void set_vertex_buffers(std::int32_t count, const vertex_buffer_binding* bindings) = 0;
    virtual void set_viewports_and_scissors(std::int32_t count, const D3D12_VIEWPORT* viewports,
                                            const RECT* rectangles) = 0;
    virtual void set_viewports(std::int32_t count, const D3D12_VIEWPORT* viewports) = 0;
    virtual void set_stencil_reference(std::uint32_t reference) = 0;
    virtual void set_blend_factor(const float factor[4]) = 0;
    virtual void set_graphics_sampler_table(std::int32_t index, const native_descriptor_table& table) = 0;
    virtual void set_compute_sampler_table(std::int32_t index, const native_descriptor_table& table) = 0;
    virtual void set_graphics_resource_table(std::int32_t index, const native_descriptor_table& table) = 0;
    virtual void set_compute_resource_table(std::int32_t index, const native_descriptor_table& table) = 0;
    virtual void set_graphics_unordered_target_table(std::int32_t index, const native_unordered_table& table) = 0;
    virtual void set_compute_unordered_target_table(std::int32_t index, const native_unordered_table& table) = 0;
    virtual void set_graphics_constants(std::int32_t index, std::uint32_t count, const void* values,
                                        std::uint32_t offset) = 0;
    virtual void set_compute_constants(std::int32_t index, std::uint32_t count, const void* values,
                                       std::uint32_t offset) = 0;
    virtual void set_graphics_constant_buffer(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void set_compute_constant_buffer(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void set_graphics_shader_resource(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void set_compute_shader_resource(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void set_compute_unordered_access(std::int32_t index, const std::uint64_t& address) = 0;
    virtual void set_compute_unordered_access(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void set_stream_output_targets(std::int32_t start_slot, std::int32_t count,
                                           const stream_output_target* targets) = 0;
    virtual void set_graphics_unordered_access(std::int32_t index, const std::uint64_t& address) = 0;
    virtual void set_graphics_unordered_access(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void set_compute_acceleration_structure(std::int32_t index, const gpu_address_set& addresses) = 0;
    virtual void draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t start_vertex,
                      std::uint32_t start_instance) = 0;
    virtual void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t start_index,
                              std::int32_t base_vertex, std::uint32_t start_instance) = 0;
    virtual void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) = 0;
    virtual void execute_indirect(const native_holder& signature, std::uint32_t max_count,
                                  const native_resource& arguments, std::int32_t argument_offset,
                                  const native_resource& count_buffer, std::int32_t count_offset) = 0;
    virtual void execute_indirect(const native_holder& signature, std::uint32_t max_count,
                                  const native_resource& arguments, std::int32_t argument_offset) = 0;
    virtual void begin_query(const native_query_heap& heap, std::uint32_t index, std::int32_t type) = 0;
    virtual void end_query(const native_query_heap& heap, std::uint32_t index, std::int32_t type) = 0;
    virtual void resolve_query_data(const native_query_heap& heap, std::int32_t type, std::uint32_t start_index,
                                    std::uint32_t count, const native_resource& destination,
                                    std::int32_t destination_offset) = 0;
    virtual void set_marker(const char* text) = 0;
    virtual void begin_event(const char* name) = 0;
    virtual void end_event() = 0;
};

}  // namespace zel::graphics
