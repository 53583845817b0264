// Matrix inverse and the small matrix helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/vector.hpp"

namespace {

using zel::math::matrix4;

matrix4 rows(std::initializer_list<float> values) {
    matrix4 m;
    int i = 0;
    for (float v : values) {
        m[i / 4][i % 4] = v;
        ++i;
    }
    return m;
}

void expect_near(const matrix4& a, const matrix4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-5f) << "element " << i << "," << j;
}

TEST(MatrixInverse, KnownInverses) {
    EXPECT_EQ(zel::math::inverse(matrix4::identity()), matrix4::identity());

    // Scaling by 2 with translation (5, 0, 0), translation in elements 3, 7
    // and 11: the inverse scales by 0.5 and translates by (-2.5, 0, 0).
    const auto scaled = zel::math::inverse(rows({2, 0, 0, 5, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    ASSERT_TRUE(scaled);
    expect_near(*scaled, rows({0.5f, 0, 0, -2.5f, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}));

    // A general matrix times its inverse is the identity.
    const matrix4 m = rows({1, 2, 0, 1, 0, 1, 3, -1, 2, 0, 1, 4, 0, 0, 0, 1});
    const auto inv = zel::math::inverse(m);
    ASSERT_TRUE(inv);
    expect_near(zel::math::multiply(m, *inv), matrix4::identity());
    expect_near(zel::math::multiply(*inv, m), matrix4::identity());
}

TEST(MatrixInverse, SingularOrNotANumberHasNoInverse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const matrix4 cases[] = {
        rows({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),  // zero column
        rows({1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 1, 0, 0, 0, 0, 1}),  // two equal columns
        rows({nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
        matrix4{},
    };
    for (const matrix4& m : cases) EXPECT_FALSE(zel::math::inverse(m));
}

TEST(MatrixHelpers, CrossIsOrthogonalAndGivesTheDeterminant) {
    using v4 = zel::math::vector<float, 4>;
    EXPECT_EQ(zel::math::cross(v4{1, 0, 0, 0}, v4{0, 1, 0, 0}, v4{0, 0, 1, 0}), (v4{0, 0, 0, 1}));
    const v4 a{1, 2, 0, 1}, b{0, 1, 3, -1}, c{2, 0, 1, 4};
    const v4 r = zel::math::cross(a, b, c);
    const auto dot = [](const v4& x, const v4& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + x[3] * y[3]; };
    EXPECT_EQ(dot(r, a), 0.0f);
    EXPECT_EQ(dot(r, b), 0.0f);
    EXPECT_EQ(dot(r, c), 0.0f);
    // The rows a, b, c, (0, 0, 0, 1) have the determinant of the top-left
    // 3x3 part: 1*(1-0) - 2*(0-6) + 0 = 13.
    EXPECT_EQ(dot(r, v4{0, 0, 0, 1}), 13.0f);
}

TEST(MatrixHelpers, PaddedAndAffineLayouts) {
    const auto p = zel::math::padded_matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const float padded[3][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(p[i][j], padded[i][j]);

    zel::math::matrix<float, 3, 4> affine{{{1, 2, 3, 10}, {4, 5, 6, 20}, {7, 8, 9, 30}}};
    EXPECT_EQ(zel::math::split_affine(affine), rows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 20, 30, 0}));
}

TEST(MathVector, DefaultIsZero) {
    EXPECT_EQ((zel::math::vector<float, 3>{}), (zel::math::vector<float, 3>{0, 0, 0}));
    EXPECT_EQ((zel::math::vector<int, 3>{}), (zel::math::vector<int, 3>{0, 0, 0}));
    EXPECT_EQ((zel::math::vector<bool, 2>{}), (zel::math::vector<bool, 2>{false, false}));
    EXPECT_NE((zel::math::vector<int, 2>{1, 2}), (zel::math::vector<int, 2>{1, 3}));
}

}  // namespace
