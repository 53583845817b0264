#pragma once
// Turns an integer into a fraction by weighting its digits in base `base`,
// lowest digit first, with the weights 1/b, 1/b², 1/b⁴, 1/b⁸, ...: the
// weight is squared after each digit, so this is not a radical inverse
// (whose weights would be 1/b, 1/b², 1/b³). Boid placement depends on these
// exact values. All arithmetic after the integer divisions is in single
// precision.
#include <cstdint>

namespace zel::math {

// 0 for a value of 0 whatever the base. A base below 2 with a non-zero
// value throws std::invalid_argument: base 0 would divide by zero and base
// 1 would never run out of digits.
float digit_weighted_sum(std::uint64_t value, std::uint64_t base);

}  // namespace zel::math
