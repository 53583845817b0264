#pragma once
// Our BC6H encoder and decoder. The encoder writes the one-region mode with
// 10-bit endpoints and 4-bit indices (mode 11); the decoder reads that mode.
#include <cstdint>

namespace platform::texcomp {

// Encodes 16 pixels of four floats each (row by row; alpha is ignored) into
// one 16-byte block. Unsigned blocks clamp negative values to 0; both kinds
// clamp magnitudes to the largest finite half, 65504. `refine_iterations`
// least-squares passes improve the endpoints.
void encode_bc6h_block(const float* rgba, bool is_signed, int refine_iterations, std::uint8_t* block);

// Decodes one block into 16 × 3 half floats (row by row). Returns false, with
// all values zero, for the modes our encoder does not write.
bool decode_bc6h_block(const std::uint8_t* block, bool is_signed, std::uint16_t* rgb_halves);

}  // namespace platform::texcomp
