#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_host_transfer_buffer.hpp"

#include <cstring>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, UINT subresource, D3D12_RESOURCE_STATES before,
                                  D3D12_RESOURCE_STATES after) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    b.Transition = {resource, subresource, before, after};
    return b;
}

// Runs `copy` between a transition into the copy state and one back, unless
// the resource is in that state already.
template <class Copy>
void in_copy_state(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, UINT subresource,
                   D3D12_RESOURCE_STATES state, D3D12_RESOURCE_STATES copy_state, Copy&& copy) {
    const bool move = state != copy_state;
    if (move) {
        const D3D12_RESOURCE_BARRIER in = transition(resource, subresource, state, copy_state);
        list->ResourceBarrier(1, &in);
    }
    copy();
    if (move) {
        const D3D12_RESOURCE_BARRIER out = transition(resource, subresource, copy_state, state);
        list->ResourceBarrier(1, &out);
    }
}

D3D12_TEXTURE_COPY_LOCATION subresource_location(ID3D12Resource* resource, UINT subresource) {
    D3D12_TEXTURE_COPY_LOCATION l{};
    l.pResource = resource;
    l.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    l.SubresourceIndex = subresource;
    return l;
}

D3D12_TEXTURE_COPY_LOCATION footprint_location(ID3D12Resource* resource,
                                               const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& footprint) {
    D3D12_TEXTURE_COPY_LOCATION l{};
    l.pResource = resource;
    l.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    l.PlacedFootprint = footprint;
    return l;
}

}  // namespace

dx_host_transfer_buffer::dx_host_transfer_buffer(ID3D12Device8* device8, ID3D12Device* device,
                                                 ID3D12CommandQueue* queue, host_access_mode mode)
    : m_device8(device8), m_device(device), m_fence(device, 0, 0), m_event(false), m_mode(mode) {
    if (queue) {
        m_command_queue = vq_platform::com_ptr<ID3D12CommandQueue>::share(queue);
    } else {
        D3D12_COMMAND_QUEUE_DESC desc{};
        desc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
        desc.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
        desc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
        desc.NodeMask = 1;
        VQ_GFX_CHECK_HRESULT(device->CreateCommandQueue(&desc, IID_PPV_ARGS(m_command_queue.receive())));
    }
    VQ_GFX_CHECK_HRESULT(device->CreateCommandAllocator( D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(m_command_allocator.receive())));
    VQ_GFX_CHECK_HRESULT(device->CreateCommandList( 1, D3D12_COMMAND_LIST_TYPE_DIRECT, m_command_allocator.get(), nullptr, IID_PPV_ARGS(m_command_list.receive())));
}

void dx_host_transfer_buffer::map() {
    const D3D12_RANGE read_range{0, static_cast<SIZE_T>(m_capacity)};
    void* mapped = nullptr;
    VQ_GFX_CHECK_HRESULT(m_buffer->Map(0, &read_range, &mapped));
    m_mapped = mapped;
}

void dx_host_transfer_buffer::prepare_transfer(std::uint64_t size) {
    if (m_capacity >= size && m_buffer) return;
    if (m_buffer && m_mapped) m_buffer->Unmap(0, nullptr);
    m_mapped = nullptr;
    m_buffer.reset();
    m_capacity = 0;

    D3D12_HEAP_PROPERTIES heap_props{};
    heap_props.Type = m_mode == host_access_mode::read ? D3D12_HEAP_TYPE_READBACK : D3D12_HEAP_TYPE_UPLOAD;
    heap_props.CreationNodeMask = 1;
    heap_props.VisibleNodeMask = 1;
    const D3D12_RESOURCE_DESC readback_buffer_desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, size, 1, 1, 1,
                                                   DXGI_FORMAT_UNKNOWN, {1, 0}, D3D12_TEXTURE_LAYOUT_ROW_MAJOR,
                                                   D3D12_RESOURCE_FLAG_NONE};
    if (m_device8) {
        const D3D12_RESOURCE_DESC& d = readback_buffer_desc;
        const D3D12_RESOURCE_DESC1 readback_buffer_desc1{d.Dimension, d.Alignment, d.Width, d.Height,
                                                         d.DepthOrArraySize, d.MipLevels, d.Format, d.SampleDesc,
                                                         d.Layout, d.Flags, {0, 0, 0}};
        VQ_GFX_CHECK_HRESULT(m_device8->CreateCommittedResource2( &heap_props, D3D12_HEAP_FLAG_NONE, &readback_buffer_desc1, (m_mode == host_access_mode::read ? D3D12_RESOURCE_STATE_COPY_DEST : D3D12_RESOURCE_STATE_GENERIC_READ), nullptr, nullptr, IID_PPV_ARGS(m_buffer.receive())));
    } else {
        VQ_GFX_CHECK_HRESULT(m_device->CreateCommittedResource( &heap_props, D3D12_HEAP_FLAG_NONE, &readback_buffer_desc, (m_mode == host_access_mode::read ? D3D12_RESOURCE_STATE_COPY_DEST : D3D12_RESOURCE_STATE_GENERIC_READ), nullptr, IID_PPV_ARGS(m_buffer.receive())));
    }
    m_capacity = size;
    map();
}

void dx_host_transfer_buffer::execute_transfer(const recorder& record) {
    if (!m_buffer) VQ_GFX_THROW_ERROR("m_buffer", "No staging buffer: prepare_transfer comes first");
    if (m_mode == host_access_mode::read) {
        m_buffer->Unmap(0, nullptr);
        m_mapped = nullptr;
    }
    try {
        record(m_command_list.get(), m_buffer.get());
    } catch (...) {
        // Leave the list empty and open and the mapping in place for the
        // next transfer.
        m_command_list->Close();
        m_command_allocator->Reset();
        m_command_list->Reset(m_command_allocator.get(), nullptr);
        if (m_mode == host_access_mode::read) map();
        throw;
    }
    m_command_list->Close();

    const std::uint64_t value = m_fence.native()->GetCompletedValue() + 1;
    m_fence.set_event_on_completion(value, m_event);
    ID3D12CommandList* lists[] = {m_command_list.get()};
    m_command_queue->ExecuteCommandLists(1, lists);
    m_command_queue->Signal(m_fence.native(), value);
    m_event.wait();

    m_command_allocator->Reset();
    m_command_list->Reset(m_command_allocator.get(), nullptr);
    if (m_mode == host_access_mode::read) map();
}

void dx_host_transfer_buffer::check_mode(host_access_mode wanted, const char* recipe) const {
    if (m_mode != wanted) {
        const std::string message = std::string(recipe) + " needs a transfer buffer of the other host access mode";
        VQ_GFX_THROW_ERROR("m_mode == wanted", message.c_str());
    }
}

void dx_host_transfer_buffer::upload_texture(ID3D12Resource* texture, const D3D12_RESOURCE_DESC& desc,
                                             D3D12_RESOURCE_STATES state,
                                             const std::vector<subresource_data>& data) {
    check_mode(host_access_mode::write, "Texture upload");
    // Large (45 KiB); it lives on the heap.
    const auto footprints = std::make_unique<subresource_footprints>(copyable_footprints(m_device, desc));
    if (data.size() < footprints->count) {
        const std::string message = "Subresource " + std::to_string(data.size()) + " has no initial data (" +
                                    std::to_string(footprints->count) + " subresources)";
        VQ_GFX_THROW_ERROR("data.size() >= footprints.count", message.c_str());
    }
    // Every source is checked before a byte is copied: a row pitch below
    // the row's size would read past the caller's rows (three-channel 16-bit
    // formats take four-channel native ones, whose rows are longer).
    for (std::uint32_t i = 0; i < footprints->count; ++i) {
        if (!data[i].data || data[i].size < footprints->row_sizes[i]) {
            const std::string message = "Subresource " + std::to_string(i) + ": source row pitch " +
                                        std::to_string(data[i].size) + " is below the row size " +
                                        std::to_string(footprints->row_sizes[i]) + " of its native format";
            VQ_GFX_THROW_ERROR("data[i].data && data[i].size >= row_sizes[i]", message.c_str());
        }
    }

    prepare_transfer(footprints->total_size);
    auto* staging = static_cast<std::uint8_t*>(m_mapped);
    for (std::uint32_t i = 0; i < footprints->count; ++i) {
        const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& f = footprints->layouts[i];
        const std::uint64_t rows = std::uint64_t{footprints->row_counts[i]} * f.Footprint.Depth;
        const std::uint64_t row_size = footprints->row_sizes[i];
        const auto* source = static_cast<const std::uint8_t*>(data[i].data);
        std::uint8_t* destination = staging + f.Offset;
        if (data[i].size == f.Footprint.RowPitch && rows != 0) {
            std::memcpy(destination, source, f.Footprint.RowPitch * (rows - 1) + row_size);
            continue;
        }
        for (std::uint64_t row = 0; row < rows; ++row) {
            std::memcpy(destination, source, row_size);
            source += data[i].size;
            destination += f.Footprint.RowPitch;
        }
    }
    execute_transfer([&](ID3D12GraphicsCommandList* list, ID3D12Resource* buffer) {
        in_copy_state(list, texture, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, state, D3D12_RESOURCE_STATE_COPY_DEST,
                      [&] {
                          for (std::uint32_t i = 0; i < footprints->count; ++i) {
                              const D3D12_TEXTURE_COPY_LOCATION to = subresource_location(texture, i);
                              const D3D12_TEXTURE_COPY_LOCATION from =
                                  footprint_location(buffer, footprints->layouts[i]);
                              list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
                          }
                      });
    });
}

void dx_host_transfer_buffer::upload_buffer(ID3D12Resource* buffer, D3D12_RESOURCE_STATES state, const void* data,
                                            std::uint64_t size) {
    check_mode(host_access_mode::write, "Buffer upload");
    prepare_transfer(size);
    std::memcpy(m_mapped, data, size);
    execute_transfer([&](ID3D12GraphicsCommandList* list, ID3D12Resource* staging) {
        in_copy_state(list, buffer, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, state, D3D12_RESOURCE_STATE_COPY_DEST,
                      [&] { list->CopyBufferRegion(buffer, 0, staging, 0, size); });
    });
}

texture_readback dx_host_transfer_buffer::readback_texture(ID3D12Resource* texture, D3D12_RESOURCE_STATES state,
                                                           std::uint32_t subresource) {
    check_mode(host_access_mode::read, "Texture read-back");
    const D3D12_RESOURCE_DESC desc = texture->GetDesc();
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
    UINT rows = 0;
    UINT64 row_size = 0;
    UINT64 total = 0;
    m_device->GetCopyableFootprints(&desc, subresource, 1, 0, &footprint, &rows, &row_size, &total);
    if (total == ~UINT64{0}) {
        const std::string message = "Subresource " + std::to_string(subresource) + " has no footprint";
        VQ_GFX_THROW_ERROR("total != ~UINT64{0}", message.c_str());
    }

    prepare_transfer(total);
    execute_transfer([&](ID3D12GraphicsCommandList* list, ID3D12Resource* buffer) {
        in_copy_state(list, texture, subresource, state, D3D12_RESOURCE_STATE_COPY_SOURCE, [&] {
            const D3D12_TEXTURE_COPY_LOCATION to = footprint_location(buffer, footprint);
            const D3D12_TEXTURE_COPY_LOCATION from = subresource_location(texture, subresource);
            list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
        });
    });

    texture_readback result;
    result.format = abstraction_format(footprint.Footprint.Format);
    result.width = footprint.Footprint.Width;
    result.height = footprint.Footprint.Height;
    result.depth = footprint.Footprint.Depth;
    result.subresource = subresource;
    result.byte_size = total;
    result.row_count = rows;
    result.row_pitch = footprint.Footprint.RowPitch;
    const auto* bytes = static_cast<const std::uint8_t*>(m_mapped);
    result.bytes.assign(bytes, bytes + total);
    return result;
}

std::vector<std::uint8_t> dx_host_transfer_buffer::readback_buffer(ID3D12Resource* buffer, D3D12_RESOURCE_STATES state,
                                                                   std::uint64_t offset, std::uint64_t size) {
    check_mode(host_access_mode::read, "Buffer read-back");
    prepare_transfer(size);
    execute_transfer([&](ID3D12GraphicsCommandList* list, ID3D12Resource* staging) {
        in_copy_state(list, buffer, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, state, D3D12_RESOURCE_STATE_COPY_SOURCE,
                      [&] { list->CopyBufferRegion(staging, 0, buffer, offset, size); });
    });
    const auto* bytes = static_cast<const std::uint8_t*>(m_mapped);
    return {bytes, bytes + size};
}

}  // namespace vq_gfx::dx12
