// The plain constant updaters write their values in shader layout, byte for
// byte, and keep the dirty flag by value rather than by call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/tests/constant_section.hpp"

namespace {

using namespace zel::graphics;
using zel::math::matrix4;
using float2 = zel::math::vector<float, 2>;
using float3 = zel::math::vector<float, 3>;
using float4 = zel::math::vector<float, 4>;
using int4 = zel::math::vector<int, 4>;

using zel::graphics::testing::fill;
using zel::graphics::testing::section;

TEST(basic_shader_constant_updater, a_true_bool_is_a_32_bit_one) {
    basic_shader_constant_updater<bool> flag;
    flag.set(true);
    section s;
    EXPECT_EQ(flag.write(s.writer), 4);
    EXPECT_EQ(s.writer.offset(), 4);
    const std::uint8_t expected[] = {0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(s.bytes.data(), expected, 4), 0);
    EXPECT_TRUE(s.untouched(4, 16));
}

TEST(basic_shader_constant_updater, writes_each_instantiation_in_its_size) {
    section s;
    auto write = [&](shader_constant_updater& updater) {
        const std::int32_t before = s.writer.offset();
        const std::int32_t written = updater.write(s.writer);
        EXPECT_EQ(s.writer.offset() - before, written);
        EXPECT_FALSE(updater.is_dirty());
        EXPECT_FALSE(updater.is_static());
        return written;
    };
    basic_shader_constant_updater<int> i;
    basic_shader_constant_updater<unsigned> u;
    basic_shader_constant_updater<float> f;
    basic_shader_constant_updater<float2> v2;
    basic_shader_constant_updater<zel::math::vector<int, 3>> v3;
    basic_shader_constant_updater<int4> v4;
    basic_shader_constant_updater<matrix4> m;
    basic_shader_constant_array_updater<float4, 4> a4;
    basic_shader_constant_array_updater<int4, 4> i4;
    basic_shader_constant_array_updater<matrix4, 3> m3;
    basic_shader_constant_array_updater<matrix4, 4> m4;
    const struct {
        shader_constant_updater* updater;
        std::int32_t bytes;
    } cases[] = {{&i, 4},  {&u, 4},  {&f, 4},    {&v2, 8},   {&v3, 12}, {&v4, 16},
                 {&m, 64}, {&a4, 64}, {&i4, 64}, {&m3, 192}, {&m4, 256}};
    for (const auto& c : cases) {
        s.writer.set_offset(0);
        EXPECT_TRUE(c.updater->is_dirty());
        EXPECT_EQ(write(*c.updater), c.bytes);
    }
}

TEST(basic_shader_constant_updater, matrices_start_as_identities_written_row_by_row) {
    basic_shader_constant_updater<matrix4> single;
    EXPECT_TRUE(single.is_dirty());
    EXPECT_TRUE(single.value() == matrix4::identity());
    single.set(matrix4::identity());
    EXPECT_FALSE(single.is_dirty());  // no write needed for an unchanged value

    matrix4 moved = matrix4::identity();
    moved[0][3] = 5.0f;
    single.set(moved);
    EXPECT_TRUE(single.is_dirty());
    section s;
    single.write(s.writer);
    EXPECT_EQ(s.at<float>(0), 1.0f);
    EXPECT_EQ(s.at<float>(12), 5.0f);  // row 0, column 3
    EXPECT_EQ(s.at<float>(20), 1.0f);  // row 1, column 1

    basic_shader_constant_array_updater<matrix4, 3> array;
    for (const matrix4& each : array.values()) EXPECT_TRUE(each == matrix4::identity());
    section t;
    EXPECT_EQ(array.write(t.writer), 192);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(t.at<float>(64 * k), 1.0f);
        EXPECT_EQ(t.at<float>(64 * k + 4), 0.0f);
        EXPECT_EQ(t.at<float>(64 * k + 60), 1.0f);
    }
}

TEST(basic_shader_constant_updater, the_flag_follows_the_value_not_the_calls) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    basic_shader_constant_updater<float3> v;
    v.set({1.0f, 2.0f, nan});
    section s;
    v.write(s.writer);
    // Differs only where a NaN is: equal.
    v.set({1.0f, 2.0f, 7.0f});
    EXPECT_FALSE(v.is_dirty());
    v.set({1.0f, 2.5f, 7.0f});
    EXPECT_TRUE(v.is_dirty());
    // Set back before a write: the flag is assigned, so it is clean again.
    v.set({1.0f, 2.5f, 7.0f});
    EXPECT_FALSE(v.is_dirty());

    matrix4 with_nan = matrix4::identity();
    with_nan[2][1] = nan;
    EXPECT_FALSE(with_nan != matrix4::identity());
    with_nan[3][3] = 2.0f;
    EXPECT_TRUE(with_nan != matrix4::identity());

    basic_shader_constant_array_updater<float4, 4> array;
    array.write(s.writer);
    std::array<float4, 4> values{};
    values[3][1] = 1.0f;
    array.set(values);
    EXPECT_TRUE(array.is_dirty());
    array.set(values);
    EXPECT_FALSE(array.is_dirty());
}

TEST(basic_shader_constant_updater, two_float_lists_start_every_element_on_a_register) {
    basic_shader_constant_updater<std::vector<float2>> list;
    list.set({{{1.0f, 2.0f}}, {{3.0f, 4.0f}}, {{5.0f, 6.0f}}});
    section s;
    EXPECT_EQ(list.write(s.writer), 48);
    EXPECT_EQ(s.writer.offset(), 48);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.at<float>(16 * k), 1.0f + 2.0f * static_cast<float>(k));
        EXPECT_EQ(s.at<float>(16 * k + 4), 2.0f + 2.0f * static_cast<float>(k));
        EXPECT_TRUE(s.untouched(16 * k + 8, 16 * k + 16)) << k;
    }

    // The last element's padding is skipped, not written: a section that
    // ends right after the last two floats takes the list.
    section tight(40);
    EXPECT_EQ(list.write(tight.writer), 48);
    EXPECT_EQ(tight.at<float>(32), 5.0f);
}

TEST(basic_shader_constant_updater, four_float_lists_are_back_to_back_and_empty_lists_write_nothing) {
    basic_shader_constant_updater<std::vector<float4>> list;
    section s;
    s.writer.set_offset(32);
    EXPECT_EQ(list.write(s.writer), 0);
    EXPECT_EQ(s.writer.offset(), 32);
    EXPECT_TRUE(s.untouched(0, s.bytes.size()));

    list.set({{{1, 2, 3, 4}}, {{5, 6, 7, 8}}});
    EXPECT_TRUE(list.is_dirty());
    EXPECT_EQ(list.write(s.writer), 32);
    EXPECT_EQ(s.writer.offset(), 64);
    EXPECT_EQ(s.at<float>(32), 1.0f);
    EXPECT_EQ(s.at<float>(60), 8.0f);
}

}  // namespace
