#pragma once
// The bytes a texture counts in the device's memory statistics.
#include <cstdint>

#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

bool is_block_compressed(DXGI_FORMAT format);
// Every level counted, down to the 4x4 (block-compressed) or 1x1 level for
// a full chain (MipLevels 0), times array size and sample count.
std::uint64_t texture_bytes(const D3D11_TEXTURE2D_DESC& description);
// Mip levels are not counted; block-compressed volumes count nothing.
std::uint64_t texture_bytes(const D3D11_TEXTURE3D_DESC& description);

}  // namespace zel::d3d11
