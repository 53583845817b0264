// Small numeric helpers: the digit-weighted sum of boid placement and the
// float-to-half tables the lights pack with.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/zel/math/digit_weighted_sum.hpp"
#include "engine/zel/math/float_conversion.hpp"

namespace zel::math {
namespace {

TEST(DigitWeightedSum, SquaresTheWeightAfterEachDigit) {
    struct sum_case {
        std::uint64_t value, base;
        float expected;
    };
    const sum_case cases[] = {
        {0, 2, 0.0f},
        {0, 5, 0.0f},
        {1, 2, 0.5f},
        {2, 2, 0.25f},    // digits 0, 1
        {3, 2, 0.75f},    // digits 1, 1
        {6, 2, 0.3125f},  // digits 0, 1, 1: 1/4 + 1/16, where a radical inverse gives 0.375
        {5, 3, 0.7777778f},  // digits 2, 1: 2/3 + 1/9
        {7, 2, 0.8125f},     // 1/2 + 1/4 + 1/16
        {1, 5, 0.2f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(digit_weighted_sum(c.value, c.base), c.expected) << c.value << " in base " << c.base;
}

TEST(DigitWeightedSum, LargeValuesStayFinite) {
    const float sum = digit_weighted_sum(std::numeric_limits<std::uint64_t>::max(), 2);
    EXPECT_GT(sum, 0.0f);
    EXPECT_LT(sum, 1.0f);
}

TEST(DigitWeightedSum, BasesBelowTwoAreRefusedInsteadOfDividingByZeroOrLoopingForever) {
    EXPECT_THROW(digit_weighted_sum(3, 0), std::invalid_argument);
    EXPECT_THROW(digit_weighted_sum(3, 1), std::invalid_argument);
    EXPECT_EQ(digit_weighted_sum(0, 0), 0.0f);
    EXPECT_EQ(digit_weighted_sum(0, 1), 0.0f);
}

TEST(FloatConversion, HalvesTruncateAndSaturate) {
    const float_conversion tables;
    struct half_case {
        float value;
        std::uint16_t half;
    };
    const half_case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {4.0f, 0x4400},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7BFF},  // truncated, not rounded up to infinity
        {1e9f, 0x7C00},
        {-1e9f, 0xFC00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {0x1p-20f, 0x0010},  // a denormal half
        {1e-9f, 0x0000},
    };
    for (const auto& c : cases) EXPECT_EQ(tables.to_half(c.value), c.half) << c.value;
}

}  // namespace
}  // namespace zel::math
