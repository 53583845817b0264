#pragma once
// The renderer's float-to-half tables: a 16-bit base and an 8-bit shift per
// sign-and-exponent of a float (its bits 23 to 31), so a conversion is two
// lookups, a shift and an add. The mantissa is truncated, not rounded;
// values above the half range, infinities and NaNs become an infinity of
// their sign, values below half a denormal a zero of their sign. Lights pack
// their shader parameters with it.
#include <array>
#include <cstdint>
#include <cstring>

namespace zel::math {

class float_conversion {
public:
    static constexpr std::size_t table_size = 512;

    float_conversion() { fill_half_tables(base.data(), shift.data()); }

    std::uint16_t to_half(float value) const {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const std::uint32_t i = bits >> 23;
        return static_cast<std::uint16_t>(base[i] + ((bits & 0x007FFFFFu) >> shift[i]));
    }

    // Writes entry i (sign bit and biased exponent of a float) of both
    // tables, `table_size` entries each.
    static void fill_half_tables(std::uint16_t* base, std::uint8_t* shift);

    std::array<std::uint16_t, table_size> base{};
    std::array<std::uint8_t, table_size> shift{};
};

}  // namespace zel::math
