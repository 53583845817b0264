#pragma once
// The fixed tables of the BC6H and BC7 block formats: interpolation weights,
// the two-subset partition shapes and their anchor pixels.
#include <cstdint>

namespace platform::texcomp {

// Weights out of 64 for 2-, 3- and 4-bit indices.
extern const std::uint8_t bptc_weights2[4];
extern const std::uint8_t bptc_weights3[8];
extern const std::uint8_t bptc_weights4[16];

const std::uint8_t* bptc_weights(int index_bits);

// Bit i set: pixel i (row by row) belongs to subset 1.
extern const std::uint16_t bptc_partitions2[64];
// The pixel of subset 1 whose index drops its top bit.
extern const std::uint8_t bptc_anchors2[64];

inline int bptc_subset_of(int partition, int pixel) { return (bptc_partitions2[partition] >> pixel) & 1; }

// ((64 - w) × a + w × b + 32) / 64, the interpolation of both formats.
inline int bptc_interpolate(int a, int b, int weight) { return ((64 - weight) * a + weight * b + 32) >> 6; }

}  // namespace platform::texcomp
