#pragma once
// Large cube maps that repeat one small image: the cube is a reserved
// texture whose tiles all map onto the memory of the loaded image, so it
// costs no more memory than the image.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/texture.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics::dx {

// The texel width and height of one 64 KB tile of a 2-D texture.
struct tile_size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// By bits per texel: 4 bits 512x256, 8 bits 256x256, 16 bits 256x128,
// 32 bits 128x128, 64 bits 128x64, 128 bits 64x64; BC1 and BC4 count as 4
// bits. Formats without a standard tile (96-bit, R1, unknown) give 0x0.
tile_size standard_tile_size(DXGI_FORMAT format);

// Maps every slice and mip level of the reserved `cube` onto the tiles of
// `source`, repeated tiling x tiling times per slice, through the main
// queue's tile-mapping update. The cube keeps the source, and with it the
// heap its tiles live in, alive. The source must own its heap.
void map_tiled_cube(texture& cube, std::shared_ptr<texture> source, std::int32_t tiling);

}  // namespace zel::graphics::dx
