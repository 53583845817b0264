#pragma once
// Sizes of DXGI formats as the engine measures them: bytes per pixel for
// strides and typed views, channel counts for the texture tools, and the
// shape of a 64 KB tile for tiled textures.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {

// Block-compressed formats of 16 bytes per 4x4 block count as one byte per
// pixel. Throws graphics_error for R1 and the 8-byte-block families (BC1,
// BC4), whose pixels take less than a byte; formats without a size give 0.
std::uint32_t bytes_per_pixel(DXGI_FORMAT format);

// Throws graphics_error for the packed 4:2:2 formats and formats it does not
// know.
std::int32_t format_channel_count(DXGI_FORMAT format);

// Writes the texel width and height of a 64 KB tile of a 2-D texture of the
// format; leaves both untouched for sizes that have no standard tile.
void standard_tile_shape(DXGI_FORMAT format, std::int32_t& tile_width, std::int32_t& tile_height);

// Whether the format is stored in 4x4 blocks, and the bits one pixel of it
// takes in the engine's memory estimates.
bool is_block_compressed(DXGI_FORMAT format);
std::uint32_t bits_per_texel(DXGI_FORMAT format);

}  // namespace zel::graphics
