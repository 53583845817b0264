#pragma once
// Our encoder of the 8-byte colour blocks of BC1 and of the colour half of
// BC2 and BC3, always in the four-colour kind (no transparent entry). It
// fits the endpoints along the pixels' principal axis and refines them by
// least squares; blocks of one colour take the endpoint pair that hits it
// best.
#include <cstdint>

namespace platform::texcomp {

// Encodes the RGB of 16 RGBA pixels (64 bytes, row by row) into an 8-byte
// block. Pixels whose bit in `mask` is clear lie outside the image and do
// not count (a mask of 0 counts all). `refinements` least-squares rounds
// follow the first fit (at least 1); each is kept only when it lowers the
// error.
void encode_colour_block(const std::uint8_t rgba[64], std::uint16_t mask, int refinements, std::uint8_t block[8]);

}  // namespace platform::texcomp
