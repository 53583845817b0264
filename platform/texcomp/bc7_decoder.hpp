#pragma once
// Decodes BC7 blocks, so tests and the benchmark can measure what the
// encoder wrote.
#include <cstdint>

namespace platform::texcomp {

// Decodes one 16-byte block into 16 RGBA pixels (64 bytes, row by row).
// Returns false, with all pixels zero, for the reserved mode and for the
// three-subset modes 0 and 2, which our encoder never writes.
bool decode_bc7_block(const std::uint8_t* block, std::uint8_t* rgba);

}  // namespace platform::texcomp
