#pragma once
// Four 32-bit lanes that clear the sign bit of four floats.
#include <bit>
#include <cstdint>

namespace zel::math {

alignas(16) inline constexpr std::uint32_t abs_mask[4] = {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu};

// One lane of the mask applied to one float: |v|, NaN payloads kept.
inline float masked_abs(float v) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & abs_mask[0]); }

}  // namespace zel::math
