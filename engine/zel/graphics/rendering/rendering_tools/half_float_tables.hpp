#pragma once
// Table-driven float to half conversion: two lookups by the float's sign
// and exponent, a shift and an add. The mantissa is truncated, not
// rounded; values above the half range, infinities and NaNs become an
// infinity of their sign, values below half a denormal a zero of their sign.
#include <cstdint>
#include <cstring>

namespace zel::graphics::rendering {

inline constexpr std::size_t half_table_size = 512;

// Entry i (sign bit and biased exponent of a float) of both tables.
void fill_half_tables(std::uint16_t* base, std::uint8_t* shift);

inline std::uint16_t float_to_half(float value, const std::uint16_t* base, const std::uint8_t* shift) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t k = bits >> 23;
    return static_cast<std::uint16_t>(base[k] + ((bits & 0x007FFFFFu) >> shift[k]));
}

}  // namespace zel::graphics::rendering
