#include "engine/zel/scenestore/extrapolation_mode.hpp"

#include <cmath>
#include <limits>

namespace zel::scenestore {
namespace {

// Truncation toward zero of a float that may not fit: a plain conversion
// would be undefined for a forged sample value.
template <class I>
I truncate_saturating(float f) {
    if (std::isnan(f)) return 0;
    constexpr float low = static_cast<float>(std::numeric_limits<I>::min());  // exactly -2^(bits-1)
    if (f < low) return std::numeric_limits<I>::min();
    if (f >= -low) return std::numeric_limits<I>::max();
    return static_cast<I>(f);
}

bool fits_int32(float q) {
    return q >= -2147483648.0f && q < 2147483648.0f;  // false for NaN
}

}  // namespace

repeated_time repeat_time(float t, float s, float e) {
    const float range = e - s;
    const float q = (t - s) / range;
    float k = q;
    if (fits_int32(q)) {
        std::int32_t whole = static_cast<std::int32_t>(q);
        if (q < 0.0f && static_cast<float>(whole) != q) --whole;
        k = static_cast<float>(whole);
    }
    return {(q - k) * range + s, k};
}

int add_repeat_offset(int value, int first, int last, float periods) {
    const std::int32_t difference =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(last) - static_cast<std::uint32_t>(first));
    const float offset = static_cast<float>(difference) * periods + static_cast<float>(first);
    return static_cast<int>(static_cast<std::uint32_t>(value) +
                            static_cast<std::uint32_t>(truncate_saturating<std::int32_t>(offset)));
}

unsigned int add_repeat_offset(unsigned int value, unsigned int first, unsigned int last, float periods) {
    const unsigned int difference = last - first;
    const float offset = static_cast<float>(difference) * periods + static_cast<float>(first);
    return value + static_cast<unsigned int>(static_cast<std::uint64_t>(truncate_saturating<std::int64_t>(offset)));
}

float add_repeat_offset(float value, float first, float last, float periods) {
    return value + ((last - first) * periods + first);
}

}  // namespace zel::scenestore
