#pragma once
// Our encoder of the 8-byte colour blocks of BC1 and of the colour half of
// BC2 and BC3 (never with a transparent entry). It
// fits the endpoints along the pixels' principal axis and refines them by
// least squares; blocks of one colour take the endpoint pair that hits it
// best.
#include <cstdint>

namespace platform::texcomp {

// Encodes the RGB of 16 RGBA pixels (64 bytes, row by row) into an 8-byte
// block. Pixels whose bit in `mask` is clear lie outside the image and do
// not count (a mask of 0 counts all). `refinements` least-squares rounds
// follow the first fit (at least 1); each is kept only when it lowers the
// error. `three_colour_kind` (BC1 only) also fits the kind with the
// endpoints' midpoint as third colour and keeps the better.
void encode_colour_block(const std::uint8_t rgba[64], std::uint16_t mask, int refinements, bool three_colour_kind,
                         std::uint8_t block[8]);

// Improves a block in place: moves each endpoint channel one step up or
// down while that lowers the error of the block (indices chosen afresh, the
// block's kind kept), up to `passes` rounds over all twelve steps. A
// three-colour block with transparent pixels is left as it is.
void polish_colour_block(const std::uint8_t rgba[64], std::uint16_t mask, int passes, std::uint8_t block[8]);

// The summed squared RGB error of the counted pixels as a decoder reads the
// block (either kind; the three-colour kind's fourth entry is black).
int colour_block_error(const std::uint8_t rgba[64], std::uint16_t mask, const std::uint8_t block[8]);

}  // namespace platform::texcomp
