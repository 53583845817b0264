#pragma once
// A Direct3D 12 command list as the abstraction's command buffer. Work pools
// make a fixed set of them per recording thread on that thread's allocator
// and reset them onto it when they hand one out. Handles resolve through the
// tables of the device's backend; a small cache of the bound pipeline state
// and root signatures makes repeated binds cost no native call. Recording
// takes no locks: one thread records a command buffer at a time.
#include <cstdint>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/command_buffer.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

struct dx_logical_device;
class dx_binding_layout;
class dx12_backend;

class dx_command_buffer final : public command_buffer {
public:
    // Barrier batches up to this worst case are built on the stack.
    static constexpr std::uint64_t stack_barriers = 92;
    // The colour of debug markers and events.
    static constexpr std::uint64_t marker_colour = 0x004B23B4;
    // The most vertex buffers and viewports (or rectangles) of one call.
    static constexpr std::uint32_t max_vertex_buffers = 5;
    static constexpr std::uint32_t max_viewports = 16;

    // Creates the list on `allocator`, closed, so that `reset` can open it.
    // Throws the failed-call report when the list cannot be made.
    dx_command_buffer(dx_logical_device* device, ID3D12CommandAllocator* allocator, D3D12_COMMAND_LIST_TYPE type);

    // Opens the list on `allocator` with no pipeline state, empties the
    // cache and, except on copy lists, binds the device's shader-visible
    // heaps.
    void reset(ID3D12CommandAllocator* allocator);

    // 2 compute, 4 copy, 1 direct.
    std::uint32_t type() const override;
    // Throws the failed-call report when the list does not close.
    void close() override;
    std::uint32_t reserved_query() override { return 1; }
    // The list's debug name, when the device gives names.
    void set_name(const char* name) override;
    // PIX events on the list, when the device gives names.
    void set_marker(const char* text) override;
    void begin_event(const char* text) override;
    void end_event() override;

    void end_query(query_heap_handle heap, std::uint32_t index) override;
    void begin_query(query_heap_handle heap, std::uint32_t index) override;
    void write_timestamp(query_heap_handle heap, std::uint32_t index) override;
    void resolve_queries(query_heap_handle heap, std::uint32_t first, std::uint32_t count, buffer_handle destination,
                         std::uint32_t destination_slot) override;

    // One ResourceBarrier call for the whole batch (none when nothing needs
    // a barrier); batches past stack_barriers take a heap array.
    void pipeline_barrier(const vq_gfx::pipeline_barrier& barrier) override;
    void pipeline_barrier(std::uint32_t texture_barrier_count, const texture_barrier* texture_barriers,
                          std::uint32_t buffer_barrier_count, const buffer_barrier* buffer_barriers) override;

    void copy_first_texture_mip_level(texture_handle source, texture_handle destination) override;
    // Records nothing on this backend.
    void blit_texture(texture_handle source, const rect& source_rect, texture_handle destination,
                      const rect& destination_rect) override;
    void copy_buffer_region(buffer_handle source, std::uint64_t source_offset, buffer_handle destination,
                            std::uint64_t destination_offset, std::uint64_t size) override;
    // Throws the bare "Unknown acceleration structure compact mode" for a
    // mode outside 0 to 3; nothing is recorded then.
    void copy_acceleration_structure(buffer_handle source, buffer_handle destination,
                                     std::uint64_t destination_offset, acceleration_structure_copy_mode mode) override;
    // Both throw the check report naming the handle for a resource created
    // without the fillable usage.
    void fill_buffer_region(buffer_handle buffer, std::uint64_t offset, std::uint64_t size,
                            std::uint32_t value) override;
    void fill_texture(texture_handle texture, std::uint32_t first_mip, std::uint32_t mip_count,
                      const std::uint32_t values[4]) override;

    // Outside a pass: an exception "Can't activate bindings when no
    // execution mode is enabled" (the layout has become current).
    void activate_bindings(binding_layout_handle layout) override;
    // Root views bound at their address plus the first dynamic offset of the
    // same binding point; compute forms in compute mode, graphics forms
    // otherwise.
    void bind_binding_set(binding_set_handle set, const dynamic_offset* offsets, std::uint32_t count) override;
    void set_root_constants(std::uint32_t value_count, const void* values, std::uint32_t first_value) override;
    // ClearState, the heaps again and an empty cache.
    void restore_state() override;

    using command_buffer::begin_compute_pass;
    using command_buffer::begin_ray_tracing_pass;
    using command_buffer::dispatch;
    void begin_compute_pass() override;
    void end_compute_pass() override;
    void bind_compute_pipeline(compute_pipeline_handle pipeline) override;
    void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) override;
    void dispatch_indirect(buffer_handle arguments, std::uint64_t offset) override;
    void begin_ray_tracing_pass() override;
    void end_ray_tracing_pass() override;
    // SetPipelineState1, unless the state object is already bound.
    void bind_ray_tracing_pipeline(ray_tracing_pipeline_handle pipeline) override;
    void dispatch_rays(const dispatch_rays_description& description) override;
    void dispatch_rays_indirect(buffer_handle arguments, std::uint64_t offset) override;

    // A render pass on the first subpass's framebuffer; the value is
    // passed on unread.
    void begin_multipass(multipass_framebuffer_handle framebuffer, std::uint64_t value) override;
    // Ends the subpass's render pass and begins the next one's; the check
    // report past the last subpass.
    void next_subpass() override;
    using command_buffer::begin_render_pass;
    // Graphics mode: binds the targets (unless the framebuffer says not
    // to), records the begin transitions and the clears.
    void begin_render_pass(framebuffer_handle framebuffer) override;
    // The end transitions; no mode after.
    void end_render_pass() override;
    // Pipeline state and topology, unless the pipeline is already bound.
    void bind_graphics_pipeline(graphics_pipeline_handle pipeline) override;
    // Strides come from the bound graphics pipeline; more than
    // max_vertex_buffers are refused with the check report.
    void bind_vertex_buffers(std::uint32_t count, const buffer_handle* buffers, const std::uint32_t* sizes,
                             const std::uint32_t* offsets) override;
    void bind_index_buffer(buffer_handle buffer, resource_format index_format, std::uint32_t size,
                           std::uint32_t offset) override;
    // Viewports past max_viewports are refused with the check report.
    void set_viewports(std::uint32_t count, const viewport* viewports) override;
    void set_viewports(std::uint32_t count, const viewport* viewports, const rect* scissors) override;
    void draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
              std::uint32_t first_instance) override;
    void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t first_index,
                      std::int32_t base_vertex, std::uint32_t first_instance) override;
    void draw_indirect(buffer_handle arguments, std::uint64_t offset) override;
    void draw_indexed_indirect(buffer_handle arguments, std::uint64_t offset, std::uint32_t max_draw_count) override;

    // SetPipelineState, unless the pipeline is already bound.
    void bind_mesh_shading_pipeline(mesh_shading_pipeline_handle pipeline) override;
    void dispatch_mesh(std::uint32_t x, std::uint32_t y, std::uint32_t z) override;
    void set_shading_rate(shading_rate rate, shading_rate_combiner first, shading_rate_combiner second) override;
    void set_shading_rate_image(texture_handle image) override;
    void decode_sampler_feedback(texture_handle destination, texture_handle feedback,
                                 std::uint32_t subresource) override;
    // Inputs from the structure's record (the source's when updating);
    // the check report for a destination that holds no structure or a top
    // level without an instance buffer.
    void build_acceleration_structure(buffer_handle destination, buffer_handle scratch, std::uint64_t scratch_offset,
                                      buffer_handle post_build, std::uint64_t post_build_offset,
                                      std::uint32_t build_flags, buffer_handle source) override;
    // Nothing is written (nor mapped) when any record names no structure.
    void write_instances(const std::vector<acceleration_structure_instance>& instances,
                         buffer_handle instance_buffer) override;

    void* native() override { return m_list.get(); }
    ID3D12GraphicsCommandList* native_list() const { return m_list.get(); }
    // True between reset and close.
    bool is_open() const { return m_open; }
    execution_mode mode() const { return m_mode; }
    // Barrier batches that needed a heap array.
    std::uint64_t heap_barrier_batches() const { return m_heap_barrier_batches; }

private:
    dx12_backend& backend() const;
    void empty_cache();
    void bind_heaps();
    void record_barriers(std::uint64_t texture_barrier_count, const texture_barrier* texture_barriers,
                         std::uint64_t buffer_barrier_count, const buffer_barrier* buffer_barriers,
                         std::uint64_t unordered_access_barrier_count, const std::uint64_t* unordered_access_barriers);
    void set_pipeline_state(ID3D12PipelineState* state);
    void pix_event(bool begin, const char* text);
    void record_viewports(std::uint32_t count, const viewport* viewports, const rect* rects);

    dx_logical_device* m_device;
    vq_platform::com_ptr<ID3D12GraphicsCommandList4> m_list;
    // Empty where the list lacks the interface.
    vq_platform::com_ptr<ID3D12GraphicsCommandList5> m_list5;
    vq_platform::com_ptr<ID3D12GraphicsCommandList6> m_list6;
    D3D12_COMMAND_LIST_TYPE m_type;
    bool m_open = false;
    bool m_markers = false;
    execution_mode m_mode = execution_mode::none;
    const dx_binding_layout* m_layout = nullptr;
    const struct dx_framebuffer* m_framebuffer = nullptr;
    // The subpass framebuffers of the multipass render pass, and the
    // current one.
    const std::vector<framebuffer_handle>* m_subpasses = nullptr;
    std::size_t m_subpass = 0;
    const struct dx_graphics_pipeline* m_graphics_pipeline = nullptr;
    // The bound-object cache.
    void* m_pipeline_state = nullptr;
    ID3D12RootSignature* m_graphics_root = nullptr;
    ID3D12RootSignature* m_compute_root = nullptr;
    std::uint64_t m_heap_barrier_batches = 0;
};

}  // namespace vq_gfx::dx12
