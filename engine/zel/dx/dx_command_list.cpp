#include "engine/zel/dx/dx_command_list.hpp"

#include <cstring>
#include <string>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {

dx_command_list::dx_command_list(std::int32_t allocator_count, command_list_type type,
                                 const native_pipeline_state* state, dx_device& device)
    : m_afr(&device.afr_state_ref()), m_type(type), m_device(device) {
    const auto native_type = static_cast<D3D12_COMMAND_LIST_TYPE>(type);
    for (std::int32_t n = 0; n < m_afr->node_count; ++n)
        m_afr_allocator_rings[n] = std::make_unique<command_allocator_ring>(device, native_type, allocator_count);
    m_allocator_ring = m_afr_allocator_rings[0].get();
    m_pso = state && !state->empty() ? static_cast<ID3D12PipelineState*>(state->afr_data(0)) : nullptr;
    ZEL_DX_CALL(device.native()->CreateCommandList( 0x1, native_type, m_afr_allocator_rings[0]->current(), m_pso, IID_PPV_ARGS(m_afr_native.cmdlist[0].receive())));
    for (std::int32_t i = 1; i < m_afr->node_count; ++i) {
        const UINT node_mask = 1u << i;
        ZEL_DX_CALL(device.native()->CreateCommandList( node_mask, native_type, m_afr_allocator_rings[i]->current(), nullptr, IID_PPV_ARGS(m_afr_native.cmdlist[i].receive())));
        m_afr_native.cmdlist[i]->Close();
    }
    m_native_ptr.cmdlist = m_afr_native.cmdlist[0].get();
    m_node = 0;
    bind_descriptor_heaps();
}

dx_command_list::~dx_command_list() = default;

void dx_command_list::bind_descriptor_heaps() {
    // Copy lists cannot bind descriptor heaps.
    if (m_type == command_list_type::copy) return;
    ID3D12DescriptorHeap* heaps[] = {m_device.resource_heap().native(static_cast<std::size_t>(m_node)),
                                     m_device.sampler_heap().native(static_cast<std::size_t>(m_node))};
    m_native_ptr.cmdlist->SetDescriptorHeaps(2, heaps);
}

void dx_command_list::execute_bundle(const native_holder& bundle) {
    m_native_ptr.cmdlist->ExecuteBundle(static_cast<ID3D12GraphicsCommandList*>(bundle.native));
}

void dx_command_list::close() { m_native_ptr.cmdlist->Close(); }

void dx_command_list::reset(const native_pipeline_state* state, std::int32_t node) {
    m_node = m_afr->resolve(node);
    m_pso = state && !state->empty() ? at_node<ID3D12PipelineState>(*state) : nullptr;
    m_native_ptr.cmdlist = m_afr_native.cmdlist[m_node].get();
    m_allocator_ring = m_afr_allocator_rings[m_node].get();
    ZEL_DX_CALL(m_native_ptr.cmdlist->Reset(m_allocator_ring->reset_next(), m_pso));
    if (m_type == command_list_type::copy) return;
    bind_descriptor_heaps();
    m_topology = 0;
    m_index_buffer = {};
    m_vertex_buffers = {};
    m_root_bindings = {};
}

void dx_command_list::copy_resource_between_nodes(native_resource destination, std::int32_t destination_node,
                                                  native_resource source, std::int32_t source_node) {
    m_native_ptr.cmdlist->CopyResource(static_cast<ID3D12Resource*>(destination.afr_data(destination_node)),
                                       static_cast<ID3D12Resource*>(source.afr_data(source_node)));
}

void dx_command_list::copy_resource(native_resource destination, native_resource source) {
    m_native_ptr.cmdlist->CopyResource(at_node<ID3D12Resource>(destination), at_node<ID3D12Resource>(source));
}

void dx_command_list::copy_resource_to_next_node(native_resource resource) {
    const auto next = static_cast<std::size_t>((m_node + 1) % m_afr->node_count);
    m_native_ptr.cmdlist->CopyResource(static_cast<ID3D12Resource*>(resource.afr_data(next)),
                                       at_node<ID3D12Resource>(resource));
}

void dx_command_list::copy_resource_from_previous_node(native_resource resource) {
    const auto previous = static_cast<std::size_t>((m_node - 1 + m_afr->node_count) % m_afr->node_count);
    m_native_ptr.cmdlist->CopyResource(at_node<ID3D12Resource>(resource),
                                       static_cast<ID3D12Resource*>(resource.afr_data(previous)));
}

void dx_command_list::resolve_subresource(native_resource destination, std::uint32_t destination_subresource,
                                          native_resource source, std::uint32_t source_subresource,
                                          std::int32_t format) {
    m_native_ptr.cmdlist->ResolveSubresource(at_node<ID3D12Resource>(destination), destination_subresource,
                                             at_node<ID3D12Resource>(source), source_subresource,
                                             static_cast<DXGI_FORMAT>(format));
}

void dx_command_list::copy_texture_region(native_resource destination, std::int32_t destination_subresource,
                                          std::uint32_t x, std::uint32_t y, std::uint32_t z, native_resource source,
                                          std::int32_t source_subresource, const D3D12_BOX* source_box) {
    D3D12_TEXTURE_COPY_LOCATION to{};
    to.pResource = at_node<ID3D12Resource>(destination);
    to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    to.SubresourceIndex = static_cast<UINT>(destination_subresource);
    D3D12_TEXTURE_COPY_LOCATION from{};
    from.pResource = at_node<ID3D12Resource>(source);
    from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    from.SubresourceIndex = static_cast<UINT>(source_subresource);
    m_native_ptr.cmdlist->CopyTextureRegion(&to, x, y, z, &from, source_box);
}

void dx_command_list::copy_buffer_region(native_resource destination, std::int32_t destination_offset,
                                         native_resource source, std::int32_t source_offset,
                                         std::int32_t byte_count) {
    m_native_ptr.cmdlist->CopyBufferRegion(
        at_node<ID3D12Resource>(destination), static_cast<UINT64>(static_cast<std::int64_t>(destination_offset)),
        at_node<ID3D12Resource>(source), static_cast<UINT64>(static_cast<std::int64_t>(source_offset)),
        static_cast<UINT64>(static_cast<std::int64_t>(byte_count)));
}

void dx_command_list::clear_unordered_access_float(const native_unordered_table& table, std::int32_t index,
                                                   const native_resource& resource, const float values[4]) {
    const auto n = static_cast<std::size_t>(m_node);
    m_native_ptr.cmdlist->ClearUnorderedAccessViewFloat(
        {table.table.gpu_handle(n, index)},
        {table.staging_cpu_handles.afr_data(n) + static_cast<std::uint64_t>(index) * table.table.increment},
        at_node<ID3D12Resource>(resource), values, 0, nullptr);
}

void dx_command_list::clear_unordered_access_uint(const native_unordered_table& table, std::int32_t index,
                                                  const native_resource& resource, const std::uint32_t values[4]) {
    const auto n = static_cast<std::size_t>(m_node);
    m_native_ptr.cmdlist->ClearUnorderedAccessViewUint(
        {table.table.gpu_handle(n, index)},
        {table.staging_cpu_handles.afr_data(n) + static_cast<std::uint64_t>(index) * table.table.increment},
        at_node<ID3D12Resource>(resource), values, 0, nullptr);
}

void dx_command_list::clear_depth_stencil(const native_descriptor_table& view, std::int32_t flags, float depth,
                                          std::uint8_t stencil) {
    m_native_ptr.cmdlist->ClearDepthStencilView({view.cpu_handle(static_cast<std::size_t>(m_node), 0)},
                                                static_cast<D3D12_CLEAR_FLAGS>(flags), depth, stencil, 0, nullptr);
}

void dx_command_list::clear_render_target(const framebuffer_holder& framebuffer, std::int32_t index,
                                          const float colour[4]) {
    m_native_ptr.cmdlist->ClearRenderTargetView(
        {framebuffer.framebuffer->render_targets.cpu_handle(static_cast<std::size_t>(m_node), index)}, colour, 0,
        nullptr);
}

void dx_command_list::clear_depth_stencil(const framebuffer_holder& framebuffer, std::int32_t flags, float depth,
                                          std::uint8_t stencil) {
    clear_depth_stencil(framebuffer.framebuffer->depth_stencil, flags, depth, stencil);
}

bool dx_command_list::discard_resource(const native_resource& resource) {
    m_native_ptr.cmdlist->DiscardResource(at_node<ID3D12Resource>(resource), nullptr);
    return true;
}

void dx_command_list::set_graphics_root_signature(const native_holder& signature) {
    auto* native = static_cast<ID3D12RootSignature*>(signature.native);
    m_native_ptr.cmdlist->SetGraphicsRootSignature(native);
    if (native != m_graphics_root_signature) {
        m_graphics_root_signature = native;
        // Bindings of another layout mean nothing for this one.
        m_root_bindings = {};
    }
}

void dx_command_list::set_compute_root_signature(const native_holder& signature) {
    m_compute_root_signature = static_cast<ID3D12RootSignature*>(signature.native);
    m_native_ptr.cmdlist->SetComputeRootSignature(m_compute_root_signature);
}

void dx_command_list::set_pipeline_state(const native_pipeline_state& state) {
    auto* native = at_node<ID3D12PipelineState>(state);
    if (native == m_pso) return;
    m_pso = native;
    m_native_ptr.cmdlist->SetPipelineState(native);
}

void dx_command_list::resource_barriers(std::int32_t count, const resource_barrier* barriers) {
    m_barriers.clear();
    m_barriers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const resource_barrier& b = barriers[i];
        D3D12_RESOURCE_BARRIER native{};
        native.Type = static_cast<D3D12_RESOURCE_BARRIER_TYPE>(b.kind);
        native.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
        if (b.kind == 0) {
            native.Transition = {at_node<ID3D12Resource>(b.resource), b.subresource,
                                 static_cast<D3D12_RESOURCE_STATES>(b.state_before),
                                 static_cast<D3D12_RESOURCE_STATES>(b.state_after)};
        } else if (b.kind == 1) {
            native.Aliasing = {at_node<ID3D12Resource>(b.resource), at_node<ID3D12Resource>(b.aliasing_resource)};
        } else {
            native.UAV = {at_node<ID3D12Resource>(b.resource)};
        }
        m_barriers.push_back(native);
    }
    m_native_ptr.cmdlist->ResourceBarrier(static_cast<UINT>(count), m_barriers.data());
}

void dx_command_list::set_render_targets(const framebuffer_holder& framebuffer,
                                         const native_descriptor_table& depth) {
    const auto n = static_cast<std::size_t>(m_node);
    const native_descriptor_table& targets = framebuffer.framebuffer->render_targets;
    const D3D12_CPU_DESCRIPTOR_HANDLE first{targets.cpu_handle(n, 0)};
    const D3D12_CPU_DESCRIPTOR_HANDLE depth_handle{depth.cpu_handle(n, 0)};
    m_native_ptr.cmdlist->OMSetRenderTargets(static_cast<UINT>(targets.count), &first, TRUE, &depth_handle);
}

void dx_command_list::set_framebuffer(const framebuffer_holder& framebuffer) {
    const auto n = static_cast<std::size_t>(m_node);
    const native_framebuffer& f = *framebuffer.framebuffer;
    const bool depth = f.depth_stencil.count != 0;
    const auto targets = static_cast<UINT>(f.render_targets.count);
    D3D12_CPU_DESCRIPTOR_HANDLE first{};
    D3D12_CPU_DESCRIPTOR_HANDLE depth_handle{};
    if (targets > 0) first.ptr = f.render_targets.cpu_handle(n, 0);
    if (depth) depth_handle.ptr = f.depth_stencil.cpu_handle(n, 0);
    if (depth && targets > 0)
        m_native_ptr.cmdlist->OMSetRenderTargets(targets, &first, TRUE, &depth_handle);
    else if (depth)
        m_native_ptr.cmdlist->OMSetRenderTargets(0, nullptr, TRUE, &depth_handle);
    else if (targets > 0)
        m_native_ptr.cmdlist->OMSetRenderTargets(targets, &first, TRUE, nullptr);
    else
        m_native_ptr.cmdlist->OMSetRenderTargets(0, nullptr, FALSE, nullptr);
}

void dx_command_list::set_primitive_topology(std::int32_t topology) {
    if (topology == m_topology) return;
    m_topology = topology;
    m_native_ptr.cmdlist->IASetPrimitiveTopology(topology);
}

void dx_command_list::set_index_buffer(const index_buffer_binding& binding) {
    const D3D12_INDEX_BUFFER_VIEW view{address_at_node(binding.address), binding.size,
                                       static_cast<DXGI_FORMAT>(binding.format)};
    if (view.BufferLocation == m_index_buffer.BufferLocation && view.SizeInBytes == m_index_buffer.SizeInBytes &&
        view.Format == m_index_buffer.Format)
        return;
    m_index_buffer = view;
    m_native_ptr.cmdlist->IASetIndexBuffer(&view);
}

void dx_command_list::set_vertex_buffers(std::int32_t count, const vertex_buffer_binding* bindings) {
    if (count == 0) return;
    std::array<D3D12_VERTEX_BUFFER_VIEW, 4> views{};
    for (std::int32_t i = 0; i < count; ++i)
        views[i] = {address_at_node(bindings[i].address), bindings[i].size, bindings[i].stride};
    if (std::memcmp(views.data(), m_vertex_buffers.data(), sizeof views) == 0) return;
    m_vertex_buffers = views;
    m_native_ptr.cmdlist->IASetVertexBuffers(0, static_cast<UINT>(count), views.data());
}

void dx_command_list::set_viewports_and_scissors(std::int32_t count, const D3D12_VIEWPORT* viewports,
                                                 const RECT* rectangles) {
    m_native_ptr.cmdlist->RSSetViewports(static_cast<UINT>(count), viewports);
    m_native_ptr.cmdlist->RSSetScissorRects(static_cast<UINT>(count), rectangles);
}

void dx_command_list::set_viewports(std::int32_t count, const D3D12_VIEWPORT* viewports) {
    std::array<D3D12_RECT, 16> rectangles{};
    for (std::int32_t i = 0; i < count; ++i) {
        const D3D12_VIEWPORT& v = viewports[i];
        rectangles[i] = {static_cast<LONG>(v.TopLeftX), static_cast<LONG>(v.TopLeftY),
                         static_cast<LONG>(v.TopLeftX + v.Width), static_cast<LONG>(v.TopLeftY + v.Height)};
    }
    set_viewports_and_scissors(count, viewports, rectangles.data());
}

void dx_command_list::set_stencil_reference(std::uint32_t reference) {
    m_native_ptr.cmdlist->OMSetStencilRef(reference);
}

void dx_command_list::set_blend_factor(const float factor[4]) { m_native_ptr.cmdlist->OMSetBlendFactor(factor); }

void dx_command_list::set_graphics_sampler_table(std::int32_t index, const native_descriptor_table& table) {
    m_native_ptr.cmdlist->SetGraphicsRootDescriptorTable(static_cast<UINT>(index),
                                                         {table.gpu_handle(static_cast<std::size_t>(m_node), 0)});
}

void dx_command_list::set_compute_sampler_table(std::int32_t index, const native_descriptor_table& table) {
    m_native_ptr.cmdlist->SetComputeRootDescriptorTable(static_cast<UINT>(index),
                                                        {table.gpu_handle(static_cast<std::size_t>(m_node), 0)});
}

void dx_command_list::set_graphics_resource_table(std::int32_t index, const native_descriptor_table& table) {
    const std::uint64_t handle = table.gpu_handle(static_cast<std::size_t>(m_node), 0);
    std::uint64_t& cached = m_root_bindings.at(static_cast<std::size_t>(index));
    if (cached == handle) return;
    cached = handle;
    m_native_ptr.cmdlist->SetGraphicsRootDescriptorTable(static_cast<UINT>(index), {handle});
}

void dx_command_list::set_compute_resource_table(std::int32_t index, const native_descriptor_table& table) {
    set_compute_sampler_table(index, table);
}

void dx_command_list::set_graphics_unordered_target_table(std::int32_t index, const native_unordered_table& table) {
    set_graphics_resource_table(index, table.table);
}

void dx_command_list::set_compute_unordered_target_table(std::int32_t index, const native_unordered_table& table) {
    set_compute_resource_table(index, table.table);
}

void dx_command_list::set_graphics_constants(std::int32_t index, std::uint32_t count, const void* values,
                                             std::uint32_t offset) {
    m_native_ptr.cmdlist->SetGraphicsRoot32BitConstants(static_cast<UINT>(index), count, values, offset);
}

void dx_command_list::set_compute_constants(std::int32_t index, std::uint32_t count, const void* values,
                                            std::uint32_t offset) {
    m_native_ptr.cmdlist->SetComputeRoot32BitConstants(static_cast<UINT>(index), count, values, offset);
}

void dx_command_list::set_graphics_constant_buffer(std::int32_t index, const gpu_address_set& addresses) {
    const std::uint64_t address = address_at_node(addresses);
    std::uint64_t& cached = m_root_bindings.at(static_cast<std::size_t>(index));
    if (cached == address) return;
    cached = address;
    m_native_ptr.cmdlist->SetGraphicsRootConstantBufferView(static_cast<UINT>(index), address);
}

void dx_command_list::set_compute_constant_buffer(std::int32_t index, const gpu_address_set& addresses) {
    m_native_ptr.cmdlist->SetComputeRootConstantBufferView(static_cast<UINT>(index), address_at_node(addresses));
}

void dx_command_list::set_graphics_shader_resource(std::int32_t index, const gpu_address_set& addresses) {
    m_native_ptr.cmdlist->SetGraphicsRootShaderResourceView(static_cast<UINT>(index), address_at_node(addresses));
}

void dx_command_list::set_compute_shader_resource(std::int32_t index, const gpu_address_set& addresses) {
    m_native_ptr.cmdlist->SetComputeRootShaderResourceView(static_cast<UINT>(index), address_at_node(addresses));
}

void dx_command_list::set_compute_unordered_access(std::int32_t index, const std::uint64_t& address) {
    m_native_ptr.cmdlist->SetComputeRootUnorderedAccessView(static_cast<UINT>(index), address);
}

void dx_command_list::set_compute_unordered_access(std::int32_t index, const gpu_address_set& addresses) {
    m_native_ptr.cmdlist->SetComputeRootUnorderedAccessView(static_cast<UINT>(index), address_at_node(addresses));
}

void dx_command_list::set_stream_output_targets(std::int32_t start_slot, std::int32_t count,
                                                const stream_output_target* targets) {
    std::vector<D3D12_STREAM_OUTPUT_BUFFER_VIEW> views(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        views[i] = {address_at_node(targets[i].address), targets[i].size,
                    address_at_node(targets[i].filled_size_address)};
    m_native_ptr.cmdlist->SOSetTargets(static_cast<UINT>(start_slot), static_cast<UINT>(count), views.data());
}

void dx_command_list::set_graphics_unordered_access(std::int32_t index, const std::uint64_t& address) {
    m_native_ptr.cmdlist->SetGraphicsRootUnorderedAccessView(static_cast<UINT>(index), address);
}

void dx_command_list::set_graphics_unordered_access(std::int32_t index, const gpu_address_set& addresses) {
    m_native_ptr.cmdlist->SetGraphicsRootUnorderedAccessView(static_cast<UINT>(index), address_at_node(addresses));
}

void dx_command_list::set_compute_acceleration_structure(std::int32_t index, const gpu_address_set& addresses) {
    m_native_ptr.cmdlist->SetComputeRootShaderResourceView(static_cast<UINT>(index), addresses.afr_data());
}

void dx_command_list::draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t start_vertex,
                           std::uint32_t start_instance) {
    m_native_ptr.cmdlist->DrawInstanced(vertex_count, instance_count, start_vertex, start_instance);
}

void dx_command_list::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t start_index,
                                   std::int32_t base_vertex, std::uint32_t start_instance) {
    m_native_ptr.cmdlist->DrawIndexedInstanced(index_count, instance_count, start_index, base_vertex, start_instance);
}

void dx_command_list::dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    m_native_ptr.cmdlist->Dispatch(x, y, z);
}

void dx_command_list::execute_indirect(const native_holder& signature, std::uint32_t max_count,
                                       const native_resource& arguments, std::int32_t argument_offset,
                                       const native_resource& count_buffer, std::int32_t count_offset) {
    m_native_ptr.cmdlist->ExecuteIndirect(static_cast<ID3D12CommandSignature*>(signature.native), max_count,
                                          at_node<ID3D12Resource>(arguments),
                                          static_cast<UINT64>(static_cast<std::int64_t>(argument_offset)),
                                          at_node<ID3D12Resource>(count_buffer),
                                          static_cast<UINT64>(static_cast<std::int64_t>(count_offset)));
}

void dx_command_list::execute_indirect(const native_holder& signature, std::uint32_t max_count,
                                       const native_resource& arguments, std::int32_t argument_offset) {
    m_native_ptr.cmdlist->ExecuteIndirect(static_cast<ID3D12CommandSignature*>(signature.native), max_count,
                                          at_node<ID3D12Resource>(arguments),
                                          static_cast<UINT64>(static_cast<std::int64_t>(argument_offset)), nullptr, 0);
}

void dx_command_list::begin_query(const native_query_heap& heap, std::uint32_t index, std::int32_t type) {
    m_native_ptr.cmdlist->BeginQuery(at_node<ID3D12QueryHeap>(heap), static_cast<D3D12_QUERY_TYPE>(type), index);
}

void dx_command_list::end_query(const native_query_heap& heap, std::uint32_t index, std::int32_t type) {
    m_native_ptr.cmdlist->EndQuery(at_node<ID3D12QueryHeap>(heap), static_cast<D3D12_QUERY_TYPE>(type), index);
}

void dx_command_list::resolve_query_data(const native_query_heap& heap, std::int32_t type, std::uint32_t start_index,
                                         std::uint32_t count, const native_resource& destination,
                                         std::int32_t destination_offset) {
    m_native_ptr.cmdlist->ResolveQueryData(at_node<ID3D12QueryHeap>(heap), static_cast<D3D12_QUERY_TYPE>(type),
                                           start_index, count, at_node<ID3D12Resource>(destination),
                                           static_cast<UINT64>(static_cast<std::int64_t>(destination_offset)));
}

void dx_command_list::begin_event(const char* name) {
    m_device.mark_progress(m_native_ptr.cmdlist, std::string(name) + " (begin)");
}

}  // namespace zel::graphics::dx
