#include "engine/zel/math/float_conversion.hpp"

namespace zel::math {

void float_conversion::fill_half_tables(std::uint16_t* base, std::uint8_t* shift) {
    for (int i = 0; i < 256; ++i) {
        const int e = i - 127;
        std::uint16_t b;
        std::uint8_t s;
        if (e < -24) {  // flushed to a signed zero
            b = 0x0000;
            s = 24;
        } else if (e < -14) {  // half denormals
            b = static_cast<std::uint16_t>(0x0400 >> (-14 - e));
            s = static_cast<std::uint8_t>(-e - 1);
        } else if (e <= 15) {  // normal halves
            b = static_cast<std::uint16_t>((e + 15) << 10);
            s = 13;
        } else {  // infinity, also for the all-ones exponent
            b = 0x7C00;
            s = 24;
        }
        base[i] = b;
        base[i + 256] = static_cast<std::uint16_t>(b | 0x8000);
        shift[i] = s;
        shift[i + 256] = s;
    }
}

}  // namespace zel::math
