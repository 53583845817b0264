#pragma once
// A command list that records only what the tests read (closes, barrier
// calls, unordered-access clears) and can be told to fail its close.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/zel/graphics/command_list.hpp"

namespace zel::graphics::testing {

class fake_command_list final : public command_list {
public:
    struct uav_clear {
        std::int32_t index;
        void* resource;
        std::array<float, 4> values;
    };

    int closes = 0;
    bool fail_close = false;
    // One entry per call, holding the barriers of that call.
    std::vector<std::vector<resource_barrier>> barrier_calls;
    std::vector<uav_clear> uav_clears;

    void close() override {
        ++closes;
        if (fail_close) throw std::runtime_error("device removed while closing");
    }
    using command_list::resource_barriers;
    void resource_barriers(std::int32_t count, const resource_barrier* barriers) override {
        barrier_calls.emplace_back(barriers, barriers + count);
    }
    void clear_unordered_access_float(const native_unordered_table&, std::int32_t index,
                                      const native_resource& resource, const float values[4]) override {
        uav_clears.push_back({index, resource.empty() ? nullptr : resource.afr_data(0),
                              {values[0], values[1], values[2], values[3]}});
    }
    command_list_type type() override { return command_list_type::direct; }
    std::int32_t subresource_index(std::int32_t mip, std::int32_t array_slice, std::int32_t mip_count) override {
        return mip + array_slice * mip_count;
    }
    bool discard_resource(const native_resource&) override { return false; }

    void execute_bundle(const native_holder&) override {}
    void reset(const native_pipeline_state*, std::int32_t) override {}
    void copy_resource_between_nodes(native_resource, std::int32_t, native_resource, std::int32_t) override {}
    void copy_resource(native_resource, native_resource) override {}
    void copy_resource_to_next_node(native_resource) override {}
    void copy_resource_from_previous_node(native_resource) override {}
    void resolve_subresource(native_resource, std::uint32_t, native_resource, std::uint32_t, std::int32_t) override {}
    void copy_texture_region(native_resource, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t, native_resource, std::int32_t, const D3D12_BOX*) override {}
    void copy_buffer_region(native_resource, std::int32_t, native_resource, std::int32_t, std::int32_t) override {}
    void clear_unordered_access_uint(const native_unordered_table&, std::int32_t, const native_resource&, const std::uint32_t*) override {}
    void clear_depth_stencil(const native_descriptor_table&, std::int32_t, float, std::uint8_t) override {}
    void clear_render_target(const framebuffer_holder&, std::int32_t, const float*) override {}
    void clear_depth_stencil(const framebuffer_holder&, std::int32_t, float, std::uint8_t) override {}
    void set_graphics_root_signature(const native_holder&) override {}
    void set_compute_root_signature(const native_holder&) override {}
    void set_pipeline_state(const native_pipeline_state&) override {}
    void set_render_targets(const framebuffer_holder&, const native_descriptor_table&) override {}
    void set_framebuffer(const framebuffer_holder&) override {}
    void set_primitive_topology(std::int32_t) override {}
    void set_index_buffer(const index_buffer_binding&) override {}
    void set_vertex_buffers(std::int32_t, const vertex_buffer_binding*) override {}
    void set_viewports_and_scissors(std::int32_t, const D3D12_VIEWPORT*, const RECT*) override {}
    void set_viewports(std::int32_t, const D3D12_VIEWPORT*) override {}
    void set_stencil_reference(std::uint32_t) override {}
    void set_blend_factor(const float*) override {}
    void set_graphics_sampler_table(std::int32_t, const native_descriptor_table&) override {}
    void set_compute_sampler_table(std::int32_t, const native_descriptor_table&) override {}
    void set_graphics_resource_table(std::int32_t, const native_descriptor_table&) override {}
    void set_compute_resource_table(std::int32_t, const native_descriptor_table&) override {}
    void set_graphics_unordered_target_table(std::int32_t, const native_unordered_table&) override {}
    void set_compute_unordered_target_table(std::int32_t, const native_unordered_table&) override {}
    void set_graphics_constants(std::int32_t, std::uint32_t, const void*, std::uint32_t) override {}
    void set_compute_constants(std::int32_t, std::uint32_t, const void*, std::uint32_t) override {}
    void set_graphics_constant_buffer(std::int32_t, const gpu_address_set&) override {}
    void set_compute_constant_buffer(std::int32_t, const gpu_address_set&) override {}
    void set_graphics_shader_resource(std::int32_t, const gpu_address_set&) override {}
    void set_compute_shader_resource(std::int32_t, const gpu_address_set&) override {}
    void set_compute_unordered_access(std::int32_t, const std::uint64_t&) override {}
    void set_compute_unordered_access(std::int32_t, const gpu_address_set&) override {}
    void set_stream_output_targets(std::int32_t, std::int32_t, const stream_output_target*) override {}
    void set_graphics_unordered_access(std::int32_t, const std::uint64_t&) override {}
    void set_graphics_unordered_access(std::int32_t, const gpu_address_set&) override {}
    void set_compute_acceleration_structure(std::int32_t, const gpu_address_set&) override {}
    void draw(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void draw_indexed(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void dispatch(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void execute_indirect(const native_holder&, std::uint32_t, const native_resource&, std::int32_t, const native_resource&, std::int32_t) override {}
    void execute_indirect(const native_holder&, std::uint32_t, const native_resource&, std::int32_t) override {}
    void begin_query(const native_query_heap&, std::uint32_t, std::int32_t) override {}
    void end_query(const native_query_heap&, std::uint32_t, std::int32_t) override {}
    void resolve_query_data(const native_query_heap&, std::int32_t, std::uint32_t, std::uint32_t, const native_resource&, std::int32_t) override {}
    void set_marker(const char*) override {}
    void begin_event(const char*) override {}
    void end_event() override {}
};

}  // namespace zel::graphics::testing
