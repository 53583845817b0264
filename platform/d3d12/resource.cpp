#include <cstring>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {

standin_resource::standin_resource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc, UINT64 size,
                                   D3D12_GPU_VIRTUAL_ADDRESS address)
    : heap_(heap), desc_(desc), size_(size), address_(address) {}

HRESULT standin_resource::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12Resource, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

HRESULT standin_resource::Map(UINT subresource, const D3D12_RANGE*, void** data) {
    if (auto f = platform::take_fault("ID3D12Resource::Map")) return static_cast<HRESULT>(*f);
    if (heap_.Type != D3D12_HEAP_TYPE_UPLOAD && heap_.Type != D3D12_HEAP_TYPE_READBACK) return E_INVALIDARG;
    if (subresource != 0 && desc_.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) return E_INVALIDARG;
    if (!bytes_) {
        bytes_ = std::make_unique<std::byte[]>(size_);
        std::memset(bytes_.get(), 0, size_);
    }
    ++map_count_;
    if (data) *data = bytes_.get();
    return S_OK;
}

void standin_resource::Unmap(UINT, const D3D12_RANGE*) {
    if (map_count_ > 0) --map_count_;
}

}  // namespace platform::d3d12
