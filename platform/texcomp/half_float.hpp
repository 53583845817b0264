#pragma once
// IEEE 754 half-precision values, as the 16-bit float formats and the BC6H
// endpoints store them.
#include <cstdint>

namespace platform::texcomp {

// Rounds to the nearest half (ties to even); values beyond the half range
// become infinities, NaN stays NaN.
std::uint16_t float_to_half(float value);

float half_to_float(std::uint16_t half);

// `value` rounded to half precision and back.
inline float round_to_half(float value) { return half_to_float(float_to_half(value)); }

}  // namespace platform::texcomp
