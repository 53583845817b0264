#pragma once
// The conversion kit's block encoders, working from float RGBA pixels.
#include <cstdint>

#include "platform/texcomp/conversion_kit.hpp"

namespace platform::texcomp {

bool is_block_format(kit_format format);

// Bytes of one block (8 for BC1 and BC4, 16 for the others); 0 otherwise.
std::uint32_t block_size(kit_format format);

// Encodes `destination.width` × `destination.height` float RGBA pixels into
// the destination's blocks. Partial blocks at the right and bottom edges are
// encoded too: the BC1 to BC5 encoders ignore the missing pixels, the
// others see the edge pixels repeated.
kit_status encode_blocks(const float* rgba, const kit_texture& destination, float quality);

// Whether the format is encoded from floats (BC6H) rather than 8-bit values.
bool needs_floats(kit_format format);

// The same from 8-bit RGBA pixels, for every format but BC6H.
kit_status encode_blocks(const std::uint8_t* rgba8, const kit_texture& destination, float quality);

}  // namespace platform::texcomp
