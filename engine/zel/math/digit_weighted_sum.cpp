#include "engine/zel/math/digit_weighted_sum.hpp"

#include <stdexcept>

namespace zel::math {

float digit_weighted_sum(std::uint64_t value, std::uint64_t base) {
    if (value != 0 && base < 2)
        throw std::invalid_argument("digit_weighted_sum: the base must be at least 2");
    float weight = 1.0f / static_cast<float>(base);
    float sum = 0.0f;
    while (value != 0) {
        const std::uint64_t digit = value % base;
        value /= base;
        sum += static_cast<float>(digit) * weight;
        weight *= weight;
    }
    return sum;
}

}  // namespace zel::math
