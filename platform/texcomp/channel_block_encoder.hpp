#pragma once
// Our encoder of single-channel blocks: the 8-byte blocks of BC4, the two
// halves of BC5 and the alpha half of BC3. Both block kinds are searched:
// eight values between the endpoints, and six between them plus 0 and 255.
#include <cstdint>

namespace platform::texcomp {

// The eight values a block's indices pick from, given its two endpoint
// bytes, as the decoders compute them (interpolated values rounded down).
void channel_block_palette(int endpoint0, int endpoint1, int palette[8]);

// Encodes 16 values (row by row) into an 8-byte block. Pixels whose bit in
// `mask` is clear lie outside the image and do not count (a mask of 0
// counts all). `thorough` adds a
// search of the endpoints' neighbours after the least-squares refinement.
void encode_channel_block(const std::uint8_t values[16], std::uint16_t mask, bool thorough, std::uint8_t block[8]);

}  // namespace platform::texcomp
