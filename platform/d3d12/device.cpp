#include <algorithm>
#include <optional>
#include <string>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

const char* feature_name(D3D12_FEATURE feature) {
    switch (feature) {
        case D3D12_FEATURE_D3D12_OPTIONS: return "D3D12_FEATURE_D3D12_OPTIONS";
        case D3D12_FEATURE_ARCHITECTURE: return "D3D12_FEATURE_ARCHITECTURE";
        case D3D12_FEATURE_FEATURE_LEVELS: return "D3D12_FEATURE_FEATURE_LEVELS";
    }
    return "unknown";
}

std::optional<std::int64_t> feature_fault(D3D12_FEATURE feature) {
    if (auto f = platform::take_fault("ID3D12Device::CheckFeatureSupport")) return f;
    return platform::take_fault(std::string("ID3D12Device::CheckFeatureSupport(") + feature_name(feature) + ")");
}

}  // namespace

standin_device::standin_device(adapter_description adapter) : adapter_(std::move(adapter)) {}

HRESULT standin_device::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12Device5, ID3D12Device4, ID3D12Device3, ID3D12Device2, ID3D12Device1, ID3D12Device,
                      ID3D12Object>(this, riid, object);
}

UINT standin_device::GetNodeCount() { return adapter_.node_count; }

HRESULT standin_device::CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) {
    if (auto f = feature_fault(feature)) return static_cast<HRESULT>(*f);
    if (!data) return E_INVALIDARG;
    const auto& support = adapter_.features;
    switch (feature) {
        case D3D12_FEATURE_FEATURE_LEVELS: {
            if (size != sizeof(D3D12_FEATURE_DATA_FEATURE_LEVELS)) return E_INVALIDARG;
            auto* levels = static_cast<D3D12_FEATURE_DATA_FEATURE_LEVELS*>(data);
            if (levels->NumFeatureLevels == 0 || !levels->pFeatureLevelsRequested) return E_INVALIDARG;
            bool any = false;
            D3D_FEATURE_LEVEL best{};
            for (UINT i = 0; i < levels->NumFeatureLevels; ++i) {
                const D3D_FEATURE_LEVEL l = levels->pFeatureLevelsRequested[i];
                if (l <= support.max_feature_level && (!any || l > best)) {
                    best = l;
                    any = true;
                }
            }
            if (!any) return DXGI_ERROR_UNSUPPORTED;
            levels->MaxSupportedFeatureLevel = best;
            return S_OK;
        }
        case D3D12_FEATURE_D3D12_OPTIONS: {
            if (size != sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS)) return E_INVALIDARG;
            D3D12_FEATURE_DATA_D3D12_OPTIONS o{};
            o.DoublePrecisionFloatShaderOps = TRUE;
            o.OutputMergerLogicOp = TRUE;
            o.TiledResourcesTier = D3D12_TILED_RESOURCES_TIER_3;
            o.ResourceBindingTier = D3D12_RESOURCE_BINDING_TIER_3;
            o.TypedUAVLoadAdditionalFormats = support.typed_uav_load_additional_formats ? TRUE : FALSE;
            o.MaxGPUVirtualAddressBitsPerResource = 40;
            o.CrossNodeSharingTier = static_cast<D3D12_CROSS_NODE_SHARING_TIER>(support.cross_node_sharing_tier);
            o.ResourceHeapTier = D3D12_RESOURCE_HEAP_TIER_2;
            *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS*>(data) = o;
            return S_OK;
        }
        case D3D12_FEATURE_ARCHITECTURE: {
            if (size != sizeof(D3D12_FEATURE_DATA_ARCHITECTURE)) return E_INVALIDARG;
            auto* a = static_cast<D3D12_FEATURE_DATA_ARCHITECTURE*>(data);
            if (a->NodeIndex >= adapter_.node_count) return E_INVALIDARG;
            a->TileBasedRenderer = support.tile_based_renderer ? TRUE : FALSE;
            a->UMA = support.uma ? TRUE : FALSE;
            a->CacheCoherentUMA = FALSE;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT standin_device::CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap_properties, D3D12_HEAP_FLAGS,
                                                const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES,
                                                const D3D12_CLEAR_VALUE*, REFIID riid, void** resource) {
    if (auto f = platform::take_fault("ID3D12Device::CreateCommittedResource")) return static_cast<HRESULT>(*f);
    if (!heap_properties || !desc || !resource) return E_INVALIDARG;
    *resource = nullptr;
    UINT64 size = 0;
    if (desc->Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        size = desc->Width;
    } else {
        const UINT16 arrays = desc->Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? 1 : desc->DepthOrArraySize;
        UINT mips = desc->MipLevels;
        if (mips == 0) {
            for (UINT64 largest = std::max<UINT64>(desc->Width, desc->Height); largest > 0; largest /= 2) ++mips;
        }
        if (!copyable_footprints(*desc, 0, mips * std::max<UINT>(arrays, 1), 0, nullptr, nullptr, nullptr, &size))
            return E_INVALIDARG;
    }
    if (size == 0) return E_INVALIDARG;
    auto* created = new standin_resource(*heap_properties, *desc, size, next_address_);
    next_address_ += (size + 0xFFFF) & ~UINT64{0xFFFF};
    const HRESULT hr = created->QueryInterface(riid, resource);
    created->Release();
    return hr;
}

HRESULT standin_device::CreateFence(UINT64 initial_value, D3D12_FENCE_FLAGS, REFIID riid, void** fence) {
    if (auto f = platform::take_fault("ID3D12Device::CreateFence")) return static_cast<HRESULT>(*f);
    if (!fence) return E_INVALIDARG;
    *fence = nullptr;
    auto* created = new standin_fence(initial_value);
    const HRESULT hr = created->QueryInterface(riid, fence);
    created->Release();
    return hr;
}

void standin_device::GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT first_subresource,
                                           UINT subresource_count, UINT64 base_offset,
                                           D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts,
                                           UINT64* row_sizes, UINT64* total_bytes) {
    if (desc && copyable_footprints(*desc, first_subresource, subresource_count, base_offset, layouts, row_counts,
                                    row_sizes, total_bytes))
        return;
    // What cannot be laid out reads as all ones, as on the platform.
    for (UINT i = 0; i < subresource_count; ++i) {
        if (layouts) layouts[i] = {~UINT64{0}, {DXGI_FORMAT_UNKNOWN, ~0u, ~0u, ~0u, ~0u}};
        if (row_counts) row_counts[i] = ~0u;
        if (row_sizes) row_sizes[i] = ~UINT64{0};
    }
    if (total_bytes) *total_bytes = ~UINT64{0};
}

}  // namespace platform::d3d12

HRESULT D3D12CreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL minimum_level, REFIID riid, void** device) {
    if (auto f = platform::take_fault("D3D12CreateDevice")) return static_cast<HRESULT>(*f);
    platform::adapter_description description;
    if (adapter) {
        const auto* d = platform::dxgi::description_of(adapter);
        if (!d) return E_INVALIDARG;
        description = *d;
    } else {
        const auto& adapters = platform::machine().adapters;
        if (adapters.empty()) return DXGI_ERROR_NOT_FOUND;
        description = adapters.front();
    }
    if (description.features.max_feature_level < minimum_level) return DXGI_ERROR_UNSUPPORTED;
    // A null result asks only whether the device could be made.
    if (!device) return S_FALSE;
    *device = nullptr;
    auto* created = new platform::d3d12::standin_device(std::move(description));
    const HRESULT hr = created->QueryInterface(riid, device);
    created->Release();
    return hr;
}
