#include "engine/zel/dx/upload_buffer.hpp"

#include <cstring>
#include <memory>
#include <string>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_utility.hpp"

namespace zel::graphics::dx {
namespace {

constexpr const char* upload_source = "engine/zel/dx/upload_buffer";
constexpr const char* constructor_text =
    "__cdecl zel::graphics::dx::dx_upload_buffer::dx_upload_buffer(struct ID3D12Device *,int,unsigned int,class "
    "zel::graphics::tools::device_memory_statistics &)";

std::string too_large_message(std::uint64_t bytes, std::uint32_t capacity) {
    return "Initial data of " + std::to_string(bytes) + " bytes does not fit the upload buffer of " +
           std::to_string(capacity) + " bytes.";
}

}  // namespace

dx_upload_buffer::dx_upload_buffer(ID3D12Device* device, int node, unsigned int size,
                                   tools::device_memory_statistics& statistics)
    : m_size(size), m_device(device), m_memory_statistics(&statistics) {
    const UINT node_mask = 1u << node;
    D3D12_COMMAND_QUEUE_DESC desc{};
    desc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    desc.Priority = 0;
    desc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    desc.NodeMask = node_mask;
    // The members release what was made when a later step throws.
    check_call(device->CreateCommandQueue(&desc, IID_PPV_ARGS(m_command_queue.receive())), upload_source, 30,
               constructor_text, "device->CreateCommandQueue(&desc, IID_PPV_ARGS(m_command_queue.receive()))");
    check_call(
        device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(m_command_allocator.receive())),
        upload_source, 31, constructor_text,
        "device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(m_command_allocator.receive()))");
    check_call(device->CreateCommandList(node_mask, D3D12_COMMAND_LIST_TYPE_DIRECT, m_command_allocator.get(), nullptr,
                                         IID_PPV_ARGS(m_command_list.receive())),
               upload_source, 35, constructor_text,
               "device->CreateCommandList( node_mask, D3D12_COMMAND_LIST_TYPE_DIRECT, m_command_allocator.get(), "
               "nullptr, IID_PPV_ARGS(m_command_list.receive()))");
    m_command_list_for_execution = m_command_list.get();
    check_call(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(m_fence.receive())), upload_source, 38,
               constructor_text, "device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(m_fence.receive()))");

    D3D12_HEAP_PROPERTIES heap_properties{};
    heap_properties.Type = D3D12_HEAP_TYPE_UPLOAD;
    heap_properties.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    heap_properties.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    heap_properties.CreationNodeMask = node_mask;
    heap_properties.VisibleNodeMask = node_mask;
    // A plain row-major byte buffer; its width may exceed the engine's
    // 32-bit signed buffer sizes.
    D3D12_RESOURCE_DESC upload_buffer_desc = native_buffer_desc(buffer_desc{0, 0});
    upload_buffer_desc.Width = size;
    check_call(device->CreateCommittedResource(&heap_properties, D3D12_HEAP_FLAG_NONE, &upload_buffer_desc,
                                               D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                               IID_PPV_ARGS(m_upload_buffer.receive())),
               upload_source, 61, constructor_text,
               "device->CreateCommittedResource( &heap_properties, D3D12_HEAP_FLAG_NONE, &upload_buffer_desc, "
               "D3D12_RESOURCE_STATE_GENERIC_READ, nullptr, IID_PPV_ARGS(m_upload_buffer.receive()))");
    check_call(m_upload_buffer->Map(0, nullptr, reinterpret_cast<void**>(&m_upload_pointer)), upload_source, 63,
               constructor_text, "m_upload_buffer->Map(0, nullptr, reinterpret_cast<void**>(&m_upload_pointer))");
    statistics.add(tools::buffer_resource, size, tools::stat_upload, 2);
}

dx_upload_buffer::~dx_upload_buffer() {
    if (m_upload_pointer) {
        m_memory_statistics->remove(tools::buffer_resource, m_size, tools::stat_upload, 2);
        m_upload_pointer = nullptr;
        m_upload_buffer->Unmap(0, nullptr);
    }
    // Released in the reverse order of making: resource, fence, list,
    // allocator, queue.
    m_upload_buffer.reset();
    m_fence.reset();
    m_command_list_for_execution = nullptr;
    m_command_list.reset();
    m_command_allocator.reset();
    m_command_queue.reset();
}

void dx_upload_buffer::transition(ID3D12Resource* resource, resource_state before, resource_state after) {
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = static_cast<D3D12_RESOURCE_STATES>(before);
    barrier.Transition.StateAfter = static_cast<D3D12_RESOURCE_STATES>(after);
    m_command_list->ResourceBarrier(1, &barrier);
}

void dx_upload_buffer::upload(ID3D12Resource* destination, const D3D12_RESOURCE_DESC& destination_desc,
                              resource_state current_state, const subresource_data* data) {
    ZEL_DX_CHECK_MESSAGE(m_upload_pointer != nullptr, "DX upload buffer used after it has been released.");
    ZEL_DX_CHECK(data != nullptr);
    const bool needs_transition = current_state != D3D12_RESOURCE_STATE_COPY_DEST;

    if (destination_desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        // Nothing checked the size before, and a larger buffer would have
        // written past the upload memory.
        ZEL_DX_CHECK_MESSAGE(destination_desc.Width <= m_size,
                             too_large_message(destination_desc.Width, m_size).c_str());
        std::memcpy(m_upload_pointer, data->data, destination_desc.Width);
        if (needs_transition) transition(destination, current_state, D3D12_RESOURCE_STATE_COPY_DEST);
        m_command_list->CopyBufferRegion(destination, 0, m_upload_buffer.get(), 0, destination_desc.Width);
        finish(destination, current_state);
        return;
    }

    // Measure the whole layout before writing a byte of it.
    const bool volume = destination_desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    const std::uint32_t subresource_count =
        (volume ? 1u : std::max<std::uint32_t>(destination_desc.DepthOrArraySize, 1u)) * destination_desc.MipLevels;
    ZEL_DX_CHECK_MESSAGE(subresource_count <= subresource_data_info::max_subresources,
                         "A texture upload takes at most 1024 subresources.");
    std::uint64_t total_size = 0;
    m_device->GetCopyableFootprints(&destination_desc, 0, subresource_count, 0, nullptr, nullptr, nullptr,
                                    &total_size);
    ZEL_DX_CHECK_MESSAGE(total_size <= m_size, too_large_message(total_size, m_size).c_str());

    auto info = std::make_unique<subresource_data_info>();
    copy_subresources_by_footprint(m_device, destination_desc, data, m_upload_pointer, *info);
    if (needs_transition) transition(destination, current_state, D3D12_RESOURCE_STATE_COPY_DEST);
    for (std::uint32_t i = 0; i < info->subresource_count; ++i) {
        D3D12_TEXTURE_COPY_LOCATION to{};
        to.pResource = destination;
        to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        to.SubresourceIndex = i;
        D3D12_TEXTURE_COPY_LOCATION from{};
        from.pResource = m_upload_buffer.get();
        from.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        from.PlacedFootprint = info->footprints[i];
        m_command_list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
    }
    finish(destination, current_state);
}

void dx_upload_buffer::finish(ID3D12Resource* destination, resource_state current_state) {
    if (current_state != D3D12_RESOURCE_STATE_COPY_DEST)
        transition(destination, D3D12_RESOURCE_STATE_COPY_DEST, current_state);
    m_command_list->Close();
    m_command_queue->ExecuteCommandLists(1, &m_command_list_for_execution);
    ++m_fence_value;
    m_command_queue->Signal(m_fence.get(), m_fence_value);
    wait_for_fence(m_fence.get(), m_fence_value);
    m_command_allocator->Reset();
    m_command_list->Reset(m_command_allocator.get(), nullptr);
}

}  // namespace zel::graphics::dx
