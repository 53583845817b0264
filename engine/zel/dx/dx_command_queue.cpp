#include "engine/zel/dx/dx_command_queue.hpp"

#include <array>

#include "engine/zel/dx/command_allocator_ring.hpp"
#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_fence.hpp"

namespace zel::graphics::dx {

dx_command_queue::dx_command_queue(ID3D12Device* native_device, const afr_state& afr, command_list_type type,
                                   std::int32_t priority, bool disable_command_submission, const char* name)
    : m_afr(&afr), m_native(&afr), m_disable_command_submission(disable_command_submission) {
    m_desc.Type = static_cast<D3D12_COMMAND_LIST_TYPE>(type);
    m_desc.Priority = priority;
    m_desc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    try {
        for (std::int32_t i = 0; i < afr.node_count; ++i) {
            m_desc.NodeMask = 1u << i;
            ID3D12CommandQueue* created = nullptr;
            ZEL_DX_CALL(native_device->CreateCommandQueue( &m_desc, IID_PPV_ARGS(&created)));
            m_native.push_back(created);
            if (name) {
                std::wstring wide;
                for (const char* c = name; *c; ++c) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
                wide.push_back(static_cast<wchar_t>(L'0' + i + 1));
                created->SetName(wide.c_str());
            }
        }
    } catch (...) {
        for (void* q : m_native) static_cast<ID3D12CommandQueue*>(q)->Release();
        throw;
    }
}

dx_command_queue::~dx_command_queue() {
    for (void* q : m_native) static_cast<ID3D12CommandQueue*>(q)->Release();
}

ID3D12CommandQueue* dx_command_queue::native(std::int32_t node) const {
    return static_cast<ID3D12CommandQueue*>(m_native.afr_data(static_cast<std::size_t>(m_afr->resolve(node))));
}

void dx_command_queue::execute(std::int32_t list_count, command_list* const* lists) const {
    ZEL_DX_CHECK_MESSAGE(list_count <= 32, "Too many command lists submitted in on batch. (Over 32.)");
    std::array<dx_command_list*, max_lists_per_batch> kept{};
    std::array<ID3D12CommandList*, max_lists_per_batch> natives{};
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < list_count; ++i) {
        auto* list = static_cast<dx_command_list*>(lists[i]);
        if (!list || !list->native()) continue;
        kept[count] = list;
        natives[count] = list->native();
        ++count;
    }
    if (count == 0) return;
    ID3D12CommandQueue* queue = native(kept[0]->node());
    if (!m_disable_command_submission) queue->ExecuteCommandLists(static_cast<UINT>(count), natives.data());
    command_allocator_ring::signal_command_list_executed(queue, count, kept.data());
}

void dx_command_queue::signal(fence& fence, std::uint64_t value, std::int32_t node) const {
    ID3D12CommandQueue* native = this->native(node);
    ZEL_DX_CALL(native->Signal(static_cast<dx_fence&>(fence).native(), value));
}

void dx_command_queue::wait(const fence& fence, std::uint64_t value, std::int32_t node) const {
    ID3D12CommandQueue* native = this->native(node);
    ZEL_DX_CALL(native->Wait(static_cast<dx_fence const&>(fence).native(), value));
}

std::uint64_t dx_command_queue::timestamp_frequency() {
    UINT64 frequency = 0;
    if (native(-1)->GetTimestampFrequency(&frequency) != S_OK) return 0;
    return frequency;
}

void dx_command_queue::update_tile_mappings(native_resource resource, std::uint32_t region_count,
                                            const D3D12_TILED_RESOURCE_COORDINATE* region_starts,
                                            const D3D12_TILE_REGION_SIZE* region_sizes,
                                            const native_resource_heap* heap, std::uint32_t range_count,
                                            const std::int32_t* range_flags, const std::uint32_t* heap_range_starts,
                                            const std::uint32_t* range_tile_counts) {
    ID3D12CommandQueue* queue = native(-1);
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_afr->node_count); ++i) {
        queue->UpdateTileMappings(static_cast<ID3D12Resource*>(resource.afr_data(i)), region_count, region_starts,
                                  region_sizes, heap ? static_cast<ID3D12Heap*>(heap->afr_data(i)) : nullptr,
                                  range_count, reinterpret_cast<const D3D12_TILE_RANGE_FLAGS*>(range_flags),
                                  heap_range_starts, range_tile_counts, D3D12_TILE_MAPPING_FLAG_NONE);
    }
}

}  // namespace zel::graphics::dx
