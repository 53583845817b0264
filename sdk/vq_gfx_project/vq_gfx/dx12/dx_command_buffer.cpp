#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_buffer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_logical_device.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

// The plain std::exception the caller sees for bindings outside a pass: a
// message of its own, yet no std::runtime_error.
class no_execution_mode final : public std::exception {
public:
    const char* what() const noexcept override { return "Can't activate bindings when no execution mode is enabled"; }
};

// The command signatures of the backend, in its order.
enum signature : std::size_t { dispatch_signature = 0, draw_signature = 1, draw_indexed_signature = 2,
                               dispatch_rays_signature = 3 };

D3D12_SHADING_RATE native_shading_rate(shading_rate rate) {
    switch (rate) {
        case shading_rate::rate_2x2: return D3D12_SHADING_RATE_2X2;
        case shading_rate::rate_4x4: return D3D12_SHADING_RATE_4X4;
        default: return D3D12_SHADING_RATE_1X1;
    }
}

D3D12_SHADING_RATE_COMBINER native_combiner(shading_rate_combiner combiner) {
    switch (combiner) {
        case shading_rate_combiner::override: return D3D12_SHADING_RATE_COMBINER_OVERRIDE;
        case shading_rate_combiner::maximum: return D3D12_SHADING_RATE_COMBINER_MAX;
        case shading_rate_combiner::minimum: return D3D12_SHADING_RATE_COMBINER_MIN;
        case shading_rate_combiner::sum: return D3D12_SHADING_RATE_COMBINER_SUM;
        default: return D3D12_SHADING_RATE_COMBINER_PASSTHROUGH;
    }
}

}  // namespace

dx_command_buffer::dx_command_buffer(dx_logical_device* device, ID3D12CommandAllocator* allocator,
                                     D3D12_COMMAND_LIST_TYPE type)
    : m_device(device), m_type(type), m_markers(device->debug_names) {
    VQ_GFX_CHECK_HRESULT(m_device->native->CreateCommandList( 0, type, allocator, nullptr, IID_PPV_ARGS(m_list.receive())));
    m_list->QueryInterface(IID_PPV_ARGS(m_list5.receive()));
    m_list->QueryInterface(IID_PPV_ARGS(m_list6.receive()));
    // A new list is open; it stays closed until a pool hands it out.
    VQ_GFX_CHECK_HRESULT(m_list->Close());
}

dx12_backend& dx_command_buffer::backend() const {
    if (!m_device->backend) VQ_GFX_THROW_ERROR("m_device->backend", "The command buffer's device has no backend");
    return *m_device->backend;
}

void dx_command_buffer::empty_cache() {
    m_pipeline_state = nullptr;
    m_graphics_pipeline = nullptr;
    m_graphics_root = nullptr;
    m_compute_root = nullptr;
}

void dx_command_buffer::bind_heaps() {
    UINT count = 0;
    ID3D12DescriptorHeap* heaps[2];
    for (auto* heap : m_device->shader_visible_heaps)
        if (heap) heaps[count++] = heap;
    if (count != 0) m_list->SetDescriptorHeaps(count, heaps);
}

void dx_command_buffer::reset(ID3D12CommandAllocator* allocator) {
    VQ_GFX_CHECK_HRESULT(m_list->Reset(allocator, nullptr));
    m_open = true;
    empty_cache();
    m_mode = execution_mode::none;
    m_layout = nullptr;
    if (m_type != D3D12_COMMAND_LIST_TYPE_COPY) bind_heaps();
}

std::uint32_t dx_command_buffer::type() const {
    switch (m_type) {
    case D3D12_COMMAND_LIST_TYPE_COMPUTE: return queue_kind::compute;
    case D3D12_COMMAND_LIST_TYPE_COPY: return queue_kind::copy;
    default: return queue_kind::universal;
    }
}

void dx_command_buffer::close() {
    VQ_GFX_CHECK_HRESULT(m_list->Close());
    m_open = false;
    empty_cache();
}

void dx_command_buffer::set_name(const char* name) {
    if (m_markers) set_native_name(m_list.get(), name);
}

// A PIX event blob: the colour, then the zero-terminated text padded to
// whole 64-bit words.
void dx_command_buffer::pix_event(bool begin, const char* text) {
    if (!m_markers) return;
    const std::size_t length = text ? std::strlen(text) : 0;
    std::vector<std::uint64_t> blob(1 + (length + 8) / 8, 0);
    blob[0] = marker_colour;
    if (length != 0) std::memcpy(blob.data() + 1, text, length);
    const UINT size = static_cast<UINT>(blob.size() * sizeof(std::uint64_t));
    if (begin)
        m_list->BeginEvent(PIX_EVENT_BLOB_METADATA, blob.data(), size);
    else
        m_list->SetMarker(PIX_EVENT_BLOB_METADATA, blob.data(), size);
}

void dx_command_buffer::set_marker(const char* text) { pix_event(false, text); }
void dx_command_buffer::begin_event(const char* text) { pix_event(true, text); }
void dx_command_buffer::end_event() {
    if (m_markers) m_list->EndEvent();
}

void dx_command_buffer::end_query(query_heap_handle heap, std::uint32_t index) {
    const dx_query_heap& h = backend().query_heap(heap);
    m_list->EndQuery(h.native.get(), h.type, index);
}

void dx_command_buffer::begin_query(query_heap_handle heap, std::uint32_t index) {
    const dx_query_heap& h = backend().query_heap(heap);
    m_list->BeginQuery(h.native.get(), h.type, index);
}

void dx_command_buffer::write_timestamp(query_heap_handle heap, std::uint32_t index) { end_query(heap, index); }

void dx_command_buffer::resolve_queries(query_heap_handle heap, std::uint32_t first, std::uint32_t count,
                                        buffer_handle destination, std::uint32_t destination_slot) {
    const dx_query_heap& h = backend().query_heap(heap);
    m_list->ResolveQueryData(h.native.get(), h.type, first, count, backend().native(destination),
                             native_query_result_type_size(h.type) * destination_slot);
}

void dx_command_buffer::record_barriers(std::uint64_t texture_barrier_count, const texture_barrier* texture_barriers,
                                        std::uint64_t buffer_barrier_count, const buffer_barrier* buffer_barriers,
                                        std::uint64_t unordered_access_barrier_count,
                                        const std::uint64_t* unordered_access_barriers) {
    const std::uint64_t worst = native_barrier_worst_case(texture_barrier_count, texture_barriers,
                                                          buffer_barrier_count, unordered_access_barrier_count);
    std::array<D3D12_RESOURCE_BARRIER, stack_barriers> on_stack;
    std::unique_ptr<D3D12_RESOURCE_BARRIER[]> on_heap;
    D3D12_RESOURCE_BARRIER* barriers = on_stack.data();
    if (worst > stack_barriers) {
        on_heap = std::make_unique<D3D12_RESOURCE_BARRIER[]>(worst);
        barriers = on_heap.get();
        ++m_heap_barrier_batches;
    }
    const std::uint32_t written =
        native_barriers(backend().resources(), texture_barrier_count, texture_barriers, buffer_barrier_count,
                        buffer_barriers, unordered_access_barrier_count, unordered_access_barriers, type(), barriers,
                        std::max(worst, std::uint64_t{1}));
    if (written != 0) m_list->ResourceBarrier(written, barriers);
}

void dx_command_buffer::pipeline_barrier(const vq_gfx::pipeline_barrier& barrier) {
    record_barriers(barrier.texture_barrier_count, barrier.texture_barriers, barrier.buffer_barrier_count,
                    barrier.buffer_barriers, barrier.unordered_access_barrier_count,
                    barrier.unordered_access_barriers);
}

void dx_command_buffer::pipeline_barrier(std::uint32_t texture_barrier_count, const texture_barrier* texture_barriers,
                                         std::uint32_t buffer_barrier_count, const buffer_barrier* buffer_barriers) {
    record_barriers(texture_barrier_count, texture_barriers, buffer_barrier_count, buffer_barriers, 0, nullptr);
}

void dx_command_buffer::copy_first_texture_mip_level(texture_handle source, texture_handle destination) {
    D3D12_TEXTURE_COPY_LOCATION to{};
    to.pResource = backend().native(destination);
    to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    to.SubresourceIndex = 0;
    D3D12_TEXTURE_COPY_LOCATION from{};
    from.pResource = backend().native(source);
    from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    from.SubresourceIndex = 0;
    m_list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
}

void dx_command_buffer::blit_texture(texture_handle, const rect&, texture_handle, const rect&) {}

void dx_command_buffer::copy_buffer_region(buffer_handle source, std::uint64_t source_offset,
                                           buffer_handle destination, std::uint64_t destination_offset,
                                           std::uint64_t size) {
    m_list->CopyBufferRegion(backend().native(destination), destination_offset, backend().native(source),
                             source_offset, size);
}

void dx_command_buffer::copy_acceleration_structure(buffer_handle source, buffer_handle destination,
                                                    std::uint64_t destination_offset,
                                                    acceleration_structure_copy_mode mode) {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE native_mode;
    switch (mode) {
        case acceleration_structure_copy_mode::clone:
            native_mode = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_CLONE;
            break;
        case acceleration_structure_copy_mode::compact:
            native_mode = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_COMPACT;
            break;
        case acceleration_structure_copy_mode::serialize:
            native_mode = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_SERIALIZE;
            break;
        case acceleration_structure_copy_mode::deserialize:
            native_mode = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_DESERIALIZE;
            break;
        default: throw std::runtime_error("Unknown acceleration structure compact mode");
    }
    m_list->CopyRaytracingAccelerationStructure(backend().gpu_address(destination) + destination_offset,
                                                backend().gpu_address(source), native_mode);
}

void dx_command_buffer::fill_buffer_region(buffer_handle buffer, std::uint64_t offset, std::uint64_t size,
                                           std::uint32_t value) {
    const clear_descriptor_pair* pair = backend().buffer_clear_descriptor(buffer);
    if (!pair)
        VQ_GFX_THROW_ERROR("buffer_clear_descriptor(buffer)",
                           ("Buffer " + std::to_string(buffer.value) + " was not created fillable").c_str());
    const UINT values[4] = {value, value, value, value};
    if (size == ~std::uint64_t{0}) {
        m_list->ClearUnorderedAccessViewUint(pair->shader_visible.gpu, pair->cpu_only.cpu, backend().native(buffer),
                                             values, 0, nullptr);
        return;
    }
    // The rectangle spans 32-bit words.
    const D3D12_RECT words{static_cast<LONG>(offset / 4), 0, static_cast<LONG>((offset + size) / 4), 1};
    m_list->ClearUnorderedAccessViewUint(pair->shader_visible.gpu, pair->cpu_only.cpu, backend().native(buffer),
                                         values, 1, &words);
}

void dx_command_buffer::fill_texture(texture_handle texture, std::uint32_t first_mip, std::uint32_t mip_count,
                                     const std::uint32_t values[4]) {
    const std::vector<clear_descriptor_pair>* pairs = backend().texture_clear_descriptors(texture);
    if (!pairs)
        VQ_GFX_THROW_ERROR("texture_clear_descriptors(texture)",
                           ("Texture " + std::to_string(texture.value) + " was not created fillable").c_str());
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{first_mip} + mip_count, pairs->size());
    const UINT native_values[4] = {values[0], values[1], values[2], values[3]};
    for (std::uint64_t mip = first_mip; mip < end; ++mip) {
        const clear_descriptor_pair& pair = (*pairs)[mip];
        m_list->ClearUnorderedAccessViewUint(pair.shader_visible.gpu, pair.cpu_only.cpu, backend().native(texture),
                                             native_values, 0, nullptr);
    }
}

void dx_command_buffer::activate_bindings(binding_layout_handle layout) {
    m_layout = &backend().binding_layout(layout);
    ID3D12RootSignature* root = m_layout->root_signature();
    switch (m_mode) {
        case execution_mode::graphics:
            if (root != m_graphics_root) {
                m_list->SetGraphicsRootSignature(root);
                m_graphics_root = root;
            }
            break;
        case execution_mode::compute:
            if (root != m_compute_root) {
                m_list->SetComputeRootSignature(root);
                m_compute_root = root;
            }
            break;
        default: throw no_execution_mode();
    }
}

void dx_command_buffer::bind_binding_set(binding_set_handle set, const dynamic_offset* offsets,
                                         std::uint32_t count) {
    const dx_root_arguments& arguments = backend().root_arguments(set);
    // Each root view takes the first dynamic offset of its binding point.
    std::array<std::uint64_t, dx_binding_layout_desc::max_root_descriptors> view_offsets{};
    for (std::size_t i = 0; i < arguments.uav_end && i < view_offsets.size(); ++i)
        for (std::uint32_t o = 0; o < count; ++o)
            if (offsets[o].point == arguments.points[i]) {
                view_offsets[i] = offsets[o].offset;
                break;
            }
    apply(arguments, m_list.get(), view_offsets.data(), m_mode == execution_mode::compute);
}

void dx_command_buffer::set_root_constants(std::uint32_t value_count, const void* values, std::uint32_t first_value) {
    if (m_mode == execution_mode::none) return;
    if (!m_layout || m_layout->layout().root_constants.empty())
        VQ_GFX_THROW_ERROR("!root_constants.empty()", "The active binding layout has no root constants");
    const UINT index = m_layout->layout().root_constants.front().root_index;
    if (m_mode == execution_mode::compute)
        m_list->SetComputeRoot32BitConstants(index, value_count, values, first_value);
    else
        m_list->SetGraphicsRoot32BitConstants(index, value_count, values, first_value);
}

void dx_command_buffer::restore_state() {
    m_list->ClearState(nullptr);
    bind_heaps();
    empty_cache();
}

void dx_command_buffer::begin_compute_pass() { m_mode = execution_mode::compute; }
void dx_command_buffer::end_compute_pass() { m_mode = execution_mode::none; }
void dx_command_buffer::begin_ray_tracing_pass() { m_mode = execution_mode::compute; }
void dx_command_buffer::end_ray_tracing_pass() { m_mode = execution_mode::none; }

void dx_command_buffer::set_pipeline_state(ID3D12PipelineState* state) {
    if (m_pipeline_state == state) return;
    m_list->SetPipelineState(state);
    m_pipeline_state = state;
}

void dx_command_buffer::bind_compute_pipeline(compute_pipeline_handle pipeline) {
    set_pipeline_state(backend().compute_pipeline(pipeline).native.get());
}

void dx_command_buffer::dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) { m_list->Dispatch(x, y, z); }

void dx_command_buffer::dispatch_indirect(buffer_handle arguments, std::uint64_t offset) {
    m_list->ExecuteIndirect(backend().command_signature(dispatch_signature), 1, backend().native(arguments), offset,
                            nullptr, 0);
}

void dx_command_buffer::bind_ray_tracing_pipeline(ray_tracing_pipeline_handle pipeline) {
    ID3D12StateObject* state = backend().ray_tracing_pipeline(pipeline).native.get();
    if (m_pipeline_state == state) return;
    m_list->SetPipelineState1(state);
    m_pipeline_state = state;
}

void dx_command_buffer::dispatch_rays(const dispatch_rays_description& description) {
    const std::vector<std::uint8_t> bytes = backend().dispatch_rays_desc(description);
    D3D12_DISPATCH_RAYS_DESC desc;
    std::memcpy(&desc, bytes.data(), sizeof desc);
    m_list->DispatchRays(&desc);
}

void dx_command_buffer::dispatch_rays_indirect(buffer_handle arguments, std::uint64_t offset) {
    m_list->ExecuteIndirect(backend().command_signature(dispatch_rays_signature), 1, backend().native(arguments),
                            offset, nullptr, 0);
}

void dx_command_buffer::begin_render_pass(framebuffer_handle framebuffer) {
    const dx_framebuffer& f = backend().framebuffer(framebuffer);
    m_framebuffer = &f;
    m_mode = execution_mode::graphics;
    if (!f.no_bind)
        m_list->OMSetRenderTargets(f.color_count, f.color_count ? &f.first_render_target : nullptr, TRUE,
                                   f.has_depth ? &f.depth_stencil : nullptr);
    if (f.begin_count != 0) m_list->ResourceBarrier(f.begin_count, f.begin_transitions.data());
    for (std::uint32_t i = 0; i < f.color_count; ++i)
        if (f.clear[i])
            m_list->ClearRenderTargetView({f.first_render_target.ptr + i * SIZE_T{f.render_target_increment}},
                                          f.clear_colors[i].data(), 0, nullptr);
    if (f.has_depth && f.clear_depth_on_load)
        m_list->ClearDepthStencilView(f.depth_stencil,
                                      static_cast<D3D12_CLEAR_FLAGS>(D3D12_CLEAR_FLAG_DEPTH | D3D12_CLEAR_FLAG_STENCIL),
                                      f.clear_depth, f.clear_stencil, 0, nullptr);
}

void dx_command_buffer::begin_multipass(multipass_framebuffer_handle framebuffer, std::uint64_t) {
    m_subpasses = &backend().multipass_framebuffer(framebuffer);
    m_subpass = 0;
    if (m_subpasses->empty()) VQ_GFX_THROW_ERROR("subpasses", "The multipass framebuffer has no subpasses");
    begin_render_pass((*m_subpasses)[0]);
}

void dx_command_buffer::next_subpass() {
    if (!m_subpasses || m_subpass + 1 >= m_subpasses->size())
        VQ_GFX_THROW_ERROR("subpass + 1 < subpasses", "No further subpass in the multipass render pass");
    end_render_pass();
    begin_render_pass((*m_subpasses)[++m_subpass]);
}

void dx_command_buffer::end_render_pass() {
    if (m_framebuffer && m_framebuffer->end_count != 0)
        m_list->ResourceBarrier(m_framebuffer->end_count, m_framebuffer->end_transitions.data());
    m_framebuffer = nullptr;
    m_mode = execution_mode::none;
}

void dx_command_buffer::bind_graphics_pipeline(graphics_pipeline_handle pipeline) {
    const dx_graphics_pipeline& p = backend().graphics_pipeline(pipeline);
    m_graphics_pipeline = &p;
    if (m_pipeline_state == p.native.get()) return;
    m_list->SetPipelineState(p.native.get());
    m_list->IASetPrimitiveTopology(p.topology);
    m_pipeline_state = p.native.get();
}

void dx_command_buffer::bind_vertex_buffers(std::uint32_t count, const buffer_handle* buffers,
                                            const std::uint32_t* sizes, const std::uint32_t* offsets) {
    if (count > max_vertex_buffers)
        VQ_GFX_THROW_ERROR("count <= max_vertex_buffers",
                           ("At most " + std::to_string(max_vertex_buffers) + " vertex buffers in one call").c_str());
    if (!m_graphics_pipeline)
        VQ_GFX_THROW_ERROR("m_graphics_pipeline", "Vertex buffers are bound after a graphics pipeline");
    std::array<D3D12_VERTEX_BUFFER_VIEW, max_vertex_buffers> views;
    for (std::uint32_t i = 0; i < count; ++i)
        views[i] = {backend().gpu_address(buffers[i]) + offsets[i], sizes[i], m_graphics_pipeline->strides[i]};
    m_list->IASetVertexBuffers(0, count, views.data());
}

void dx_command_buffer::bind_index_buffer(buffer_handle buffer, resource_format index_format, std::uint32_t size,
                                          std::uint32_t offset) {
    const D3D12_INDEX_BUFFER_VIEW view{backend().gpu_address(buffer) + offset, size, native_format(index_format)};
    m_list->IASetIndexBuffer(&view);
}

void dx_command_buffer::record_viewports(std::uint32_t count, const viewport* viewports, const rect* rects) {
    if (count > max_viewports)
        VQ_GFX_THROW_ERROR("count <= max_viewports",
                           ("At most " + std::to_string(max_viewports) + " viewports in one call").c_str());
    std::array<D3D12_VIEWPORT, max_viewports> native_viewports;
    std::array<D3D12_RECT, max_viewports> scissors;
    for (std::uint32_t i = 0; i < count; ++i) {
        const viewport& v = viewports[i];
        native_viewports[i] = {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth};
        // Without rectangles each scissor is its viewport, truncated toward
        // zero.
        scissors[i] = rects ? D3D12_RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom}
                            : D3D12_RECT{static_cast<LONG>(v.x), static_cast<LONG>(v.y),
                                         static_cast<LONG>(v.x + v.width), static_cast<LONG>(v.y + v.height)};
    }
    m_list->RSSetViewports(count, native_viewports.data());
    m_list->RSSetScissorRects(count, scissors.data());
}

void dx_command_buffer::set_viewports(std::uint32_t count, const viewport* viewports) {
    record_viewports(count, viewports, nullptr);
}

void dx_command_buffer::set_viewports(std::uint32_t count, const viewport* viewports, const rect* rects) {
    record_viewports(count, viewports, rects);
}

void dx_command_buffer::draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                             std::uint32_t first_instance) {
    m_list->DrawInstanced(vertex_count, instance_count, first_vertex, first_instance);
}

void dx_command_buffer::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count,
                                     std::uint32_t first_index, std::int32_t base_vertex,
                                     std::uint32_t first_instance) {
    m_list->DrawIndexedInstanced(index_count, instance_count, first_index, base_vertex, first_instance);
}

void dx_command_buffer::draw_indirect(buffer_handle arguments, std::uint64_t offset) {
    m_list->ExecuteIndirect(backend().command_signature(draw_signature), 1, backend().native(arguments), offset,
                            nullptr, 0);
}

void dx_command_buffer::draw_indexed_indirect(buffer_handle arguments, std::uint64_t offset,
                                              std::uint32_t max_draw_count) {
    m_list->ExecuteIndirect(backend().command_signature(draw_indexed_signature), max_draw_count,
                            backend().native(arguments), offset, nullptr, 0);
}

void dx_command_buffer::bind_mesh_shading_pipeline(mesh_shading_pipeline_handle pipeline) {
    set_pipeline_state(backend().mesh_shading_pipeline(pipeline).native.get());
}

void dx_command_buffer::dispatch_mesh(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    if (!m_list6) VQ_GFX_THROW_ERROR("m_list6", "The command list cannot dispatch mesh shaders");
    m_list6->DispatchMesh(x, y, z);
}

void dx_command_buffer::set_shading_rate(shading_rate rate, shading_rate_combiner first,
                                         shading_rate_combiner second) {
    if (!m_list5) VQ_GFX_THROW_ERROR("m_list5", "The command list cannot set shading rates");
    const D3D12_SHADING_RATE_COMBINER combiners[2] = {native_combiner(first), native_combiner(second)};
    m_list5->RSSetShadingRate(native_shading_rate(rate), combiners);
}

void dx_command_buffer::set_shading_rate_image(texture_handle image) {
    if (!m_list5) VQ_GFX_THROW_ERROR("m_list5", "The command list cannot set shading rates");
    m_list5->RSSetShadingRateImage(backend().native(image));
}

void dx_command_buffer::decode_sampler_feedback(texture_handle destination, texture_handle feedback,
                                                std::uint32_t subresource) {
    m_list->ResolveSubresourceRegion(backend().native(destination), subresource, 0, 0, backend().native(feedback),
                                     subresource, nullptr, DXGI_FORMAT_R8_UINT,
                                     D3D12_RESOLVE_MODE_DECODE_SAMPLER_FEEDBACK);
}

void dx_command_buffer::build_acceleration_structure(buffer_handle destination, buffer_handle scratch,
                                                     std::uint64_t scratch_offset, buffer_handle post_build,
                                                     std::uint64_t post_build_offset, std::uint32_t build_flags,
                                                     buffer_handle source) {
    const bool update = (build_flags & acceleration_structure_build::perform_update) != 0 && !source.is_none();
    const buffer_handle described = update ? source : destination;
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc{};
    desc.Inputs.Flags = static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(build_flags & 0x3F);
    desc.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    const dx_bottom_level_structure* bottom = backend().bottom_level_structure(described);
    if (bottom) {
        desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
        desc.Inputs.NumDescs = static_cast<UINT>(bottom->geometry.size());
        desc.Inputs.pGeometryDescs = bottom->geometry.data();
    } else if (const dx_top_level_structure* top = backend().top_level_structure(described)) {
        if (top->instance_buffer == no_handle)
            VQ_GFX_THROW_ERROR("instance_buffer != no_handle", "The top-level structure has no instance buffer");
        desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
        desc.Inputs.NumDescs = top->instance_count;
        desc.Inputs.InstanceDescs = backend().gpu_address(buffer_handle(top->instance_buffer));
    } else {
        VQ_GFX_THROW_ERROR("destination is an acceleration structure",
                           ("Buffer " + std::to_string(described.value) + " holds no acceleration structure").c_str());
    }
    desc.DestAccelerationStructureData = backend().gpu_address(destination);
    desc.ScratchAccelerationStructureData = backend().gpu_address(scratch) + scratch_offset;
    desc.SourceAccelerationStructureData = update ? backend().gpu_address(source) : 0;
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_DESC post{};
    const bool with_post_build = bottom && !post_build.is_none();
    if (with_post_build) post = {backend().gpu_address(post_build) + post_build_offset, 0 /* compacted size */};
    m_list->BuildRaytracingAccelerationStructure(&desc, with_post_build ? 1 : 0, with_post_build ? &post : nullptr);
}

void dx_command_buffer::write_instances(const std::vector<acceleration_structure_instance>& instances,
                                        buffer_handle instance_buffer) {
    std::vector<D3D12_RAYTRACING_INSTANCE_DESC> descs(instances.size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const acceleration_structure_instance& instance = instances[i];
        if (instance.bottom_level == no_handle) return;
        D3D12_RAYTRACING_INSTANCE_DESC& d = descs[i];
        static constexpr float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        std::memcpy(d.Transform, instance.transform ? instance.transform : identity, sizeof d.Transform);
        d.InstanceID = instance.instance_id & 0xFFFFFFu;
        d.InstanceMask = instance.mask;
        d.InstanceContributionToHitGroupIndex = instance.hit_group_contribution & 0xFFFFFFu;
        d.Flags = 0;
        d.AccelerationStructure = backend().gpu_address(buffer_handle(instance.bottom_level)) + instance.offset;
    }
    ID3D12Resource* resource = backend().native(instance_buffer);
    void* mapped = nullptr;
    VQ_GFX_CHECK_HRESULT(resource->Map(0, nullptr, &mapped));
    if (!descs.empty()) std::memcpy(mapped, descs.data(), descs.size() * sizeof(D3D12_RAYTRACING_INSTANCE_DESC));
    resource->Unmap(0, nullptr);
}

}  // namespace vq_gfx::dx12
