#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/zel/math/quaternion.hpp"
#include "engine/zel/math/random_point_in_box.hpp"
#include "engine/zel/math/set_identity.hpp"
#include "engine/zel/vertex_attribute_packing.hpp"

namespace {

using packer = void (*)(const float*, const float*, std::uint32_t*);

struct pack_case {
    const char* what;
    packer pack;
    std::vector<float> input;
    std::uint32_t expected;
};

constexpr std::uint32_t word10(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t top) {
    return x | y << 10 | z << 20 | top << 30;
}
constexpr std::uint32_t word8(std::uint8_t x, std::uint8_t y, std::uint8_t z, std::uint8_t w) {
    return x | y << 8 | z << 16 | static_cast<std::uint32_t>(w) << 24;
}

TEST(VertexAttribute, PackedWordsMatchTheFormats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const pack_case cases[] = {
        {"normal of length 2", zel::graphics::pack_normals_10_10_10_2, {0, 0, 2}, 0x3FF80200u},
        {"zero normal", zel::graphics::pack_normals_10_10_10_2, {0, 0, 0}, word10(1, 1, 1, 0)},
        {"negative axis", zel::graphics::pack_normals_10_10_10_2, {-5, 0, 0}, word10(1, 512, 512, 0)},
        {"diagonal", zel::graphics::pack_normals_10_10_10_2, {1, 1, 0}, word10(873, 873, 512, 0)},
        {"tangent w -1", zel::graphics::pack_tangents_10_10_10_2, {1, 0, 0, -1}, word10(1023, 512, 512, 1)},
        {"tangent w 0.4", zel::graphics::pack_tangents_10_10_10_2, {0, 3, 0, 0.4f}, word10(512, 1023, 512, 2)},
        {"tangent w 3", zel::graphics::pack_tangents_10_10_10_2, {0, 0, -1, 3}, word10(512, 512, 1, 3)},
        {"tangent w NaN", zel::graphics::pack_tangents_10_10_10_2, {0, 0, 1, nan}, word10(512, 512, 1023, 1)},
        {"snorm3", zel::graphics::pack_snorm8x4_from3, {1, -1, 0}, word8(0x7F, 0x81, 0x00, 0x00)},
        {"snorm3 half rounds up", zel::graphics::pack_snorm8x4_from3, {0.5f, -0.5f, 2}, word8(64, 0xC1, 0x7F, 0)},
        {"snorm4", zel::graphics::pack_snorm8x4_from4, {0, 0.25f, -3, -1}, word8(0, 32, 0x81, 0x81)},
    };
    for (const auto& c : cases) {
        std::uint32_t out[2] = {0xDEADBEEFu, 0xDEADBEEFu};
        c.pack(c.input.data(), c.input.data() + c.input.size(), out);
        EXPECT_EQ(out[0], c.expected) << c.what;
        EXPECT_EQ(out[1], 0xDEADBEEFu) << c.what << ": one word per element";
    }
}

TEST(VertexAttribute, EncodersWalkWholeStreamsAndStopAtTheEnd) {
    const std::vector<float> normals = {0, 0, 2, 0, 0, -2, 1, 0, 0};
    std::vector<std::uint32_t> out(4, 7u);
    zel::graphics::pack_normals_10_10_10_2(normals.data(), normals.data() + normals.size(), out.data());
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0x3FF80200u, word10(512, 512, 1, 0), word10(1023, 512, 512, 0), 7u}));
    zel::graphics::pack_snorm8x4_from4(normals.data(), normals.data(), out.data());
    EXPECT_EQ(out[0], 0x3FF80200u) << "an empty range writes nothing";
}

TEST(VertexAttribute, QuaternionNormalizeScalesInPlace) {
    zel::math::quaternion q{0, 0, 0, 2};
    const zel::math::quaternion copy = zel::math::normalize(q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(copy.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    zel::math::quaternion zero{};
    const auto same = zel::math::normalize(zero);
    EXPECT_EQ(same.x, 0.0f);
    EXPECT_EQ(same.w, 0.0f);
    zel::math::quaternion q2{3, 0, 4, 0};
    zel::math::normalize(q2);
    EXPECT_FLOAT_EQ(q2.x, 0.6f);
    EXPECT_FLOAT_EQ(q2.z, 0.8f);
}

TEST(VertexAttribute, RandomPointsDrawZThenYThenX) {
    std::mt19937 engine;  // default seed 5489, as the particle code seeds it
    const zel::math::float3 low{-1, 0, 10}, high{1, 4, 20};
    const auto p = zel::math::random_point_in_box(engine, low, high);
    std::mt19937 reference;
    const float uz = static_cast<float>(reference()) * 0x1p-32f;
    const float uy = static_cast<float>(reference()) * 0x1p-32f;
    const float ux = static_cast<float>(reference()) * 0x1p-32f;
    EXPECT_EQ(p.z, 10 + uz * 10);
    EXPECT_EQ(p.y, 0 + uy * 4);
    EXPECT_EQ(p.x, -1 + ux * 2);
    EXPECT_NEAR(uz, 3499211612.0 / 4294967296.0, 1e-6) << "the first draw of the default seed goes to z";

    std::mt19937 again;
    const auto q = zel::math::random_point_in_box(again, low, high);
    EXPECT_EQ(p, q) << "same seed, same point";
    const auto next = zel::math::random_point_in_box(again, low, high);
    EXPECT_FALSE(next == q);
}

TEST(VertexAttribute, SetIdentity) {
    zel::math::matrix4 m;
    for (auto& row : m.elements)
        for (float& e : row) e = 5.0f;
    zel::math::set_identity(m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
}

}  // namespace
