// Memory layout of resources: the format's block size and the copyable
// footprints of each subresource.
#include <algorithm>
#include <vector>

#include "platform/d3d12/d3d12_objects.hpp"

namespace platform::d3d12 {
namespace {

UINT full_chain(UINT64 width, UINT height, UINT depth) {
    UINT64 largest = std::max<UINT64>({width, height, depth, 1});
    UINT levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

}  // namespace

D3D12_RESOURCE_DESC completed_desc(const D3D12_RESOURCE_DESC& desc) {
    D3D12_RESOURCE_DESC out = desc;
    if (desc.Dimension != D3D12_RESOURCE_DIMENSION_BUFFER && desc.MipLevels == 0) {
        const UINT depth = desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? desc.DepthOrArraySize : 1;
        out.MipLevels = static_cast<UINT16>(full_chain(desc.Width, desc.Height, depth));
    }
    return out;
}

bool copyable_footprints(const D3D12_RESOURCE_DESC& desc, UINT first, UINT count, UINT64 base_offset,
                         D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts, UINT64* row_sizes,
                         UINT64* total_bytes) {
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        if (first != 0 || count != 1) return false;
        if (layouts) layouts[0] = {base_offset, {DXGI_FORMAT_UNKNOWN, static_cast<UINT>(desc.Width), 1, 1,
                                                 static_cast<UINT>(align_up(desc.Width, 256))}};
        if (row_counts) row_counts[0] = 1;
        if (row_sizes) row_sizes[0] = desc.Width;
        if (total_bytes) *total_bytes = desc.Width;
        return true;
    }
    const format_layout f = layout_of(desc.Format);
    if (f.block_bytes == 0 || desc.Width == 0 || desc.Height == 0) return false;
    const bool volume = desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    const UINT depth = volume ? desc.DepthOrArraySize : 1;
    const UINT arrays = volume ? 1 : std::max<UINT>(desc.DepthOrArraySize, 1);
    const UINT mips = desc.MipLevels ? desc.MipLevels : full_chain(desc.Width, desc.Height, depth);
    if (static_cast<UINT64>(first) + count > static_cast<UINT64>(mips) * arrays) return false;

    UINT64 offset = base_offset;
    UINT64 end = base_offset;
    for (UINT n = 0; n < count; ++n) {
        const UINT i = first + n;
        const UINT mip = i % mips;
        const UINT64 w = std::max<UINT64>(desc.Width >> mip, 1);
        const UINT h = std::max<UINT>(desc.Height >> mip, 1);
        const UINT d = std::max<UINT>(depth >> mip, 1);
        const UINT64 columns = (w + f.block_width - 1) / f.block_width;
        const UINT rows = (h + f.block_height - 1) / f.block_height;
        const UINT64 row_size = (columns * f.block_bytes + f.texels_per_byte - 1) / f.texels_per_byte;
        const UINT64 pitch = align_up(row_size, D3D12_TEXTURE_DATA_PITCH_ALIGNMENT);
        offset = align_up(offset, D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT);
        if (layouts)
            layouts[n] = {offset,
                          {desc.Format, static_cast<UINT>(columns * f.block_width), rows * f.block_height, d,
                           static_cast<UINT>(pitch)}};
        if (row_counts) row_counts[n] = rows;
        if (row_sizes) row_sizes[n] = row_size;
        end = offset + pitch * rows * d;
        offset = end;
    }
    if (total_bytes) *total_bytes = end - base_offset;
    return true;
}

bool subresource_footprint(const D3D12_RESOURCE_DESC& desc, UINT subresource, D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layout,
                           UINT* row_count, UINT64* row_size) {
    const UINT64 count = UINT64{subresource} + 1;
    if (count > 0x10000) return false;
    std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(count);
    std::vector<UINT> rows(count);
    std::vector<UINT64> sizes(count);
    if (!copyable_footprints(desc, 0, static_cast<UINT>(count), 0, layouts.data(), rows.data(), sizes.data(), nullptr))
        return false;
    if (layout) *layout = layouts.back();
    if (row_count) *row_count = rows.back();
    if (row_size) *row_size = sizes.back();
    return true;
}

}  // namespace platform::d3d12
