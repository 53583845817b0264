#pragma once
// Decoders for what the kits write, so tests and the benchmark can measure
// it: BC1 to BC5 with libsquish, ASTC with the ASTC encoder library, BC6H
// and BC7 with our own decoders.
#include <cstdint>
#include <vector>

#include "platform/texcomp/conversion_kit.hpp"

namespace platform::texcomp {

// The texture's pixels as four floats each, row by row (BC4 and BC5 leave
// the channels they do not hold at 0, alpha at 1). Returns false for a
// format it cannot decode or a block it does not understand.
bool decode_blocks(const kit_texture& texture, std::vector<float>& rgba);

}  // namespace platform::texcomp
