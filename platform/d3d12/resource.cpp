// Resources and their bytes: committed resources own a block, placed ones
// share their heap's block, reserved ones have none. Every resource takes a
// range of one process-wide GPU address space, so an address resolves back
// to its resource.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <map>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

struct address_range {
    ID3D12Resource* resource;
    UINT64 size;
};

struct address_space {
    std::mutex lock;
    std::map<D3D12_GPU_VIRTUAL_ADDRESS, address_range> ranges;
    D3D12_GPU_VIRTUAL_ADDRESS next = 0x10000;
};

address_space& addresses() {
    static address_space space;
    return space;
}

}  // namespace

std::byte* memory_block::bytes() {
    std::call_once(allocated_, [this] {
        // calloc leaves large blocks to the system's zero pages, so a big
        // mapped resource costs only the bytes that are written.
        bytes_.reset(static_cast<std::byte*>(std::calloc(size_ ? size_ : 1, 1)));
        if (!bytes_) throw std::bad_alloc();
    });
    return bytes_.get();
}

standin_resource::standin_resource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc, UINT64 size,
                                   std::shared_ptr<memory_block> memory, UINT64 offset,
                                   D3D12_RESOURCE_STATES initial_state)
    : heap_(heap), desc_(completed_desc(desc)), size_(size), memory_(std::move(memory)), offset_(offset) {
    states_.states.assign(subresource_count(desc_), initial_state);
    states_.promoted.assign(states_.states.size(), false);
    auto& space = addresses();
    std::lock_guard guard(space.lock);
    address_ = space.next;
    // Ranges are 64 KiB aligned, as the platform places resources.
    space.next += (size + 0xFFFF) & ~UINT64{0xFFFF};
    space.ranges[address_] = {this, size};
}

standin_resource::~standin_resource() {
    auto& space = addresses();
    std::lock_guard guard(space.lock);
    space.ranges.erase(address_);
}

HRESULT standin_resource::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12Resource, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

HRESULT standin_resource::Map(UINT subresource, const D3D12_RANGE*, void** data) {
    if (auto f = platform::take_fault("ID3D12Resource::Map")) return static_cast<HRESULT>(*f);
    if (!memory_) return E_INVALIDARG;
    if (heap_.Type != D3D12_HEAP_TYPE_UPLOAD && heap_.Type != D3D12_HEAP_TYPE_READBACK) return E_INVALIDARG;
    if (subresource != 0 && desc_.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) return E_INVALIDARG;
    std::byte* bytes = memory_->bytes() + offset_;
    ++map_count_;
    if (data) *data = bytes;
    return S_OK;
}

void standin_resource::Unmap(UINT, const D3D12_RANGE*) {
    if (map_count_ > 0) --map_count_;
}

gpu_address_target resolve_gpu_address(D3D12_GPU_VIRTUAL_ADDRESS address) {
    auto& space = addresses();
    std::lock_guard guard(space.lock);
    auto it = space.ranges.upper_bound(address);
    if (it == space.ranges.begin()) return {};
    --it;
    if (address - it->first >= it->second.size) return {};
    return {it->second.resource, address - it->first};
}

std::size_t live_resource_count() {
    auto& space = addresses();
    std::lock_guard guard(space.lock);
    return space.ranges.size();
}

UINT creation_node_mask(ID3D12Resource* resource) {
    const auto* standin = dynamic_cast<standin_resource*>(resource);
    return standin ? standin->heap_properties().CreationNodeMask : 0;
}

UINT visible_node_mask(ID3D12Resource* resource) {
    const auto* standin = dynamic_cast<standin_resource*>(resource);
    return standin ? standin->heap_properties().VisibleNodeMask : 0;
}

}  // namespace platform::d3d12
