#pragma once
// Encoders that pack float vertex attributes into 32-bit vertex formats when
// geometry is converted for the GPU. The shaders decode these exact layouts:
// 10-bit fields hold q + 512 for q in -511..511, 8-bit fields hold q in
// -127..127 as two's complement; bit 0 is the least significant.
#include <cstdint>

namespace zel::graphics {

// R10G10B10A2_UNORM from 3 floats: the direction, normalised; top bits 0.
void pack_normals_10_10_10_2(const float* begin, const float* end, std::uint32_t* destination);
// R10G10B10A2_UNORM from 4 floats: x, y, z normalised as above; w rounded to
// -1, 0 or 1 and stored as w + 2 in the top two bits.
void pack_tangents_10_10_10_2(const float* begin, const float* end, std::uint32_t* destination);
// R8G8B8A8_SNORM from 3 floats as given (clamped), top byte 0.
void pack_snorm8x4_from3(const float* begin, const float* end, std::uint32_t* destination);
// R8G8B8A8_SNORM from 4 floats as given (clamped).
void pack_snorm8x4_from4(const float* begin, const float* end, std::uint32_t* destination);

}  // namespace zel::graphics
