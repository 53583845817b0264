// Explicit heaps, placed and reserved resources, allocation sizes and the
// tiling of reserved resources.
#include <algorithm>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

UINT64 placement_alignment(const D3D12_RESOURCE_DESC& desc) {
    if (desc.Alignment != 0) return desc.Alignment;
    return desc.SampleDesc.Count > 1 ? D3D12_DEFAULT_MSAA_RESOURCE_PLACEMENT_ALIGNMENT
                                     : D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
}

// The texel extent of one 64 KiB tile for the format's block size.
D3D12_TILE_SHAPE tile_shape_of(const D3D12_RESOURCE_DESC& desc) {
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER)
        return {static_cast<UINT>(D3D12_TILED_RESOURCE_TILE_SIZE_IN_BYTES), 1, 1};
    const format_layout f = layout_of(desc.Format);
    const UINT bytes = std::max<UINT>(f.block_bytes, 1);
    D3D12_TILE_SHAPE blocks{};
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D) {
        switch (bytes) {
            case 1: blocks = {64, 32, 32}; break;
            case 2: blocks = {32, 32, 32}; break;
            case 4: blocks = {32, 32, 16}; break;
            case 8: blocks = {32, 16, 16}; break;
            default: blocks = {16, 16, 16}; break;
        }
    } else {
        switch (bytes) {
            case 1: blocks = {256, 256, 1}; break;
            case 2: blocks = {256, 128, 1}; break;
            case 4: blocks = {128, 128, 1}; break;
            case 8: blocks = {128, 64, 1}; break;
            default: blocks = {64, 64, 1}; break;
        }
    }
    return {blocks.WidthInTexels * f.block_width, blocks.HeightInTexels * f.block_height, blocks.DepthInTexels};
}

UINT ceil_div(UINT64 value, UINT64 divisor) { return static_cast<UINT>((value + divisor - 1) / divisor); }

}  // namespace

standin_heap::standin_heap(const D3D12_HEAP_DESC& desc)
    : desc_(desc), memory_(std::make_shared<memory_block>(desc.SizeInBytes)) {}

HRESULT standin_heap::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12Heap, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

HRESULT standin_device::CreateHeap(const D3D12_HEAP_DESC* desc, REFIID riid, void** heap) {
    if (auto f = platform::take_fault("ID3D12Device::CreateHeap")) return static_cast<HRESULT>(*f);
    if (!desc || !heap) return E_INVALIDARG;
    *heap = nullptr;
    if (desc->SizeInBytes == 0) return E_INVALIDARG;
    if (!valid_creation_mask(desc->Properties.CreationNodeMask, adapter_.node_count) ||
        !valid_visible_mask(desc->Properties.VisibleNodeMask, desc->Properties.CreationNodeMask, adapter_.node_count))
        return E_INVALIDARG;
    trace_call("ID3D12Device::CreateHeap(type " + std::to_string(desc->Properties.Type) + ", " +
               std::to_string(desc->SizeInBytes) + " bytes, node mask " +
               std::to_string(desc->Properties.CreationNodeMask) + ")");
    return hand_out(new standin_heap(*desc), riid, heap);
}

HRESULT standin_device::CreatePlacedResource(ID3D12Heap* heap, UINT64 heap_offset, const D3D12_RESOURCE_DESC* desc,
                                             D3D12_RESOURCE_STATES initial_state, const D3D12_CLEAR_VALUE* clear_value,
                                             REFIID riid, void** resource) {
    if (auto f = platform::take_fault("ID3D12Device::CreatePlacedResource")) return static_cast<HRESULT>(*f);
    if (!resource) return E_INVALIDARG;
    *resource = nullptr;
    auto* standin = dynamic_cast<standin_heap*>(heap);
    if (!standin) return E_INVALIDARG;
    const D3D12_HEAP_DESC heap_desc = standin->GetDesc();
    UINT64 size = 0;
    if (HRESULT hr = check_resource(heap_desc.Properties, desc, size); hr != S_OK) return hr;
    if (heap_offset % placement_alignment(*desc) != 0) return E_INVALIDARG;
    if (heap_offset > heap_desc.SizeInBytes || size > heap_desc.SizeInBytes - heap_offset) return E_INVALIDARG;
    trace_call("ID3D12Device::CreatePlacedResource(offset " + std::to_string(heap_offset) + ", " +
               std::to_string(size) + " bytes)");
    auto* created = new standin_resource(heap_desc.Properties, *desc, size, standin->memory(), heap_offset,
                                         initial_state);
    created->set_clear_value(clear_value);
    return hand_out(created, riid, resource);
}

HRESULT standin_device::CreateReservedResource(const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initial_state,
                                               const D3D12_CLEAR_VALUE*, REFIID riid, void** resource) {
    if (auto f = platform::take_fault("ID3D12Device::CreateReservedResource")) return static_cast<HRESULT>(*f);
    if (!resource) return E_INVALIDARG;
    *resource = nullptr;
    const D3D12_HEAP_PROPERTIES none{D3D12_HEAP_TYPE_DEFAULT, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                     D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
    UINT64 size = 0;
    if (HRESULT hr = check_resource(none, desc, size); hr != S_OK) return hr;
    trace_call("ID3D12Device::CreateReservedResource(" + std::to_string(size) + " bytes)");
    return hand_out(new standin_resource(none, *desc, size, nullptr, 0, initial_state), riid, resource);
}

D3D12_RESOURCE_ALLOCATION_INFO standin_device::GetResourceAllocationInfo(UINT, UINT desc_count,
                                                                         const D3D12_RESOURCE_DESC* descs) {
    D3D12_RESOURCE_ALLOCATION_INFO info{0, D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT};
    for (UINT i = 0; descs && i < desc_count; ++i) {
        const UINT64 size = resource_size(descs[i]);
        // What cannot be laid out reads as all ones, as on the platform.
        if (size == 0) return {~UINT64{0}, info.Alignment};
        const UINT64 alignment = placement_alignment(descs[i]);
        info.Alignment = std::max(info.Alignment, alignment);
        info.SizeInBytes = align_up(info.SizeInBytes, alignment) + align_up(size, alignment);
    }
    return info;
}

void standin_device::GetResourceTiling(ID3D12Resource* resource, UINT* total_tiles, D3D12_PACKED_MIP_INFO* packed_mips,
                                       D3D12_TILE_SHAPE* tile_shape, UINT* subresource_tiling_count,
                                       UINT first_subresource, D3D12_SUBRESOURCE_TILING* tilings) {
    if (!resource) return;
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    const D3D12_TILE_SHAPE shape = tile_shape_of(desc);
    const bool volume = desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    const bool buffer = desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER;
    const UINT depth = volume ? desc.DepthOrArraySize : 1;
    const UINT arrays = volume || buffer ? 1 : std::max<UINT>(desc.DepthOrArraySize, 1);
    const UINT mips = buffer ? 1 : std::max<UINT>(desc.MipLevels, 1);

    // Mips smaller than one tile in any direction share the packed tail.
    UINT standard = 0;
    while (standard < mips && (desc.Width >> standard) >= shape.WidthInTexels &&
           std::max<UINT>(desc.Height >> standard, 1) >= shape.HeightInTexels &&
           std::max<UINT>(depth >> standard, 1) >= shape.DepthInTexels)
        ++standard;
    if (buffer) standard = 1;
    const UINT packed = mips - standard;

    std::vector<D3D12_SUBRESOURCE_TILING> all;
    UINT next_tile = 0;
    for (UINT slice = 0; slice < arrays; ++slice) {
        for (UINT mip = 0; mip < mips; ++mip) {
            if (mip >= standard) {
                all.push_back({0, 0, 0, D3D12_PACKED_TILE});
                continue;
            }
            const D3D12_SUBRESOURCE_TILING t{
                ceil_div(std::max<UINT64>(desc.Width >> mip, 1), shape.WidthInTexels),
                static_cast<UINT16>(ceil_div(std::max<UINT>(desc.Height >> mip, 1), shape.HeightInTexels)),
                static_cast<UINT16>(ceil_div(std::max<UINT>(depth >> mip, 1), shape.DepthInTexels)), next_tile};
            next_tile += t.WidthInTiles * t.HeightInTiles * t.DepthInTiles;
            all.push_back(t);
        }
        if (packed > 0) ++next_tile;  // one tile holds the slice's packed mips
    }
    if (total_tiles) *total_tiles = next_tile;
    if (packed_mips)
        *packed_mips = {static_cast<UINT8>(standard), static_cast<UINT8>(packed), packed > 0 ? 1u : 0u,
                        packed > 0 ? next_tile - 1 : 0};
    if (tile_shape) *tile_shape = shape;
    if (subresource_tiling_count) {
        UINT written = 0;
        for (UINT i = first_subresource; i < all.size() && written < *subresource_tiling_count; ++i)
            if (tilings) tilings[written++] = all[i];
        *subresource_tiling_count = written;
    }
}

}  // namespace platform::d3d12
