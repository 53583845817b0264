#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/texcomp/half_float.hpp"

namespace platform::texcomp {
namespace {

TEST(half_float, converts_both_ways) {
    struct row {
        float value;
        std::uint16_t half;
    };
    const row rows[] = {
        {0.0f, 0x0000},          {-0.0f, 0x8000},       {1.0f, 0x3C00},        {-2.0f, 0xC000},
        {0.5f, 0x3800},          {65504.0f, 0x7BFF},    {0.333251953125f, 0x3555},
        {5.9604645e-8f, 0x0001},  // smallest subnormal
        {6.1035156e-5f, 0x0400},  // smallest normal
    };
    for (const row& r : rows) {
        EXPECT_EQ(float_to_half(r.value), r.half) << r.value;
        EXPECT_EQ(half_to_float(r.half), r.value) << r.half;
    }
}

TEST(half_float, rounds_to_nearest_and_saturates_to_infinity) {
    EXPECT_EQ(float_to_half(1.0f + 2.0f / 4096.0f), 0x3C00);  // half an ulp: ties to even
    EXPECT_EQ(float_to_half(1.0f + 6.0f / 4096.0f), 0x3C02);  // one and a half: even, upwards
    EXPECT_EQ(float_to_half(65519.0f), 0x7BFF);
    EXPECT_EQ(float_to_half(65520.0f), 0x7C00);
    EXPECT_EQ(float_to_half(-1e9f), 0xFC00);
    EXPECT_EQ(float_to_half(1e-9f), 0x0000);
    EXPECT_TRUE(std::isnan(half_to_float(float_to_half(std::numeric_limits<float>::quiet_NaN()))));
    // Every 8-bit value survives the trip through a half float.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<int>(round_to_half(static_cast<float>(b) / 255.0f) * 255.0f + 0.5f), b);
}

}  // namespace
}  // namespace platform::texcomp
