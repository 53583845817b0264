#include "engine/zel/vertex_attribute_packing.hpp"

#include <algorithm>
#include <cmath>

namespace zel::graphics {
namespace {

// floor(t + 0.5) in single precision, converted the way the hardware
// conversion does it: a value that is not finite or does not fit becomes the
// smallest 32-bit integer (so a normalised zero vector clamps to the lower
// bound) instead of being undefined.
std::int32_t round_half_up(float t) {
    const float r = std::floor(t + 0.5f);
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(r);
}

std::uint32_t biased10(float c) {
    return static_cast<std::uint32_t>(std::clamp(round_half_up(511.0f * c), -511, 511) + 512);
}

std::uint32_t snorm8(float c) {
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(round_half_up(127.0f * c), -127, 127)));
}

std::uint32_t normal_bits(const float* v) {
    const float scale = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return biased10(v[0] * scale) | biased10(v[1] * scale) << 10 | biased10(v[2] * scale) << 20;
}

template <int Components, class Encode>
void pack(const float* begin, const float* end, std::uint32_t* destination, Encode encode) {
    for (const float* v = begin; end - v >= Components; v += Components) *destination++ = encode(v);
}

}  // namespace

void pack_normals_10_10_10_2(const float* begin, const float* end, std::uint32_t* destination) {
    pack<3>(begin, end, destination, normal_bits);
}

void pack_tangents_10_10_10_2(const float* begin, const float* end, std::uint32_t* destination) {
    pack<4>(begin, end, destination, [](const float* v) {
        const std::int32_t sign = std::clamp(round_half_up(v[3]), -1, 1);
        return normal_bits(v) | static_cast<std::uint32_t>(sign + 2) << 30;
    });
}

void pack_snorm8x4_from3(const float* begin, const float* end, std::uint32_t* destination) {
    pack<3>(begin, end, destination,
            [](const float* v) { return snorm8(v[0]) | snorm8(v[1]) << 8 | snorm8(v[2]) << 16; });
}

void pack_snorm8x4_from4(const float* begin, const float* end, std::uint32_t* destination) {
    pack<4>(begin, end, destination, [](const float* v) {
        return snorm8(v[0]) | snorm8(v[1]) << 8 | snorm8(v[2]) << 16 | snorm8(v[3]) << 24;
    });
}

}  // namespace zel::graphics
