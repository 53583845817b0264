#pragma once
// Our BC7 block encoder. It fits endpoints along each subset's principal
// axis, refines them by least squares, and tries the modes the settings
// select: mode 6 always; modes 4 and 5 with the channel rotations the
// settings name, on blocks whose alpha varies; the two-subset modes 1 and 3
// (7 where alpha varies) on the partitions that a line fit ranks best. The
// fast alpha profile also tries mode 7 on soft edges that mode 6 and the
// separate-alpha modes fit badly. The three-subset modes 0 and 2 are not
// tried. Opaque blocks decode to alpha 255 exactly.
#include <cstdint>

#include "platform/texcomp/bc7_kit.hpp"

namespace platform::texcomp {

// Encodes 16 RGBA pixels (64 bytes, row by row) into one 16-byte block.
void encode_bc7_block(const std::uint8_t* rgba, std::uint8_t* block, const bc7_enc_settings& settings);

}  // namespace platform::texcomp
