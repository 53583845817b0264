#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/tests/texture_file_fixtures.hpp"
#include "engine/zel/graphics/murmur_hash64a.hpp"
#include "engine/zel/graphics/rendering/best_candidate_offset_texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::size_t slice_bytes = best_candidate_offset_texture::slice_bytes;

point_set seeded_points() {
    std::mt19937 generator(4269);
    return best_candidate_disc_points(generator);
}

TEST(BestCandidateOffsetTexture, DealsSixteenSetsOfThirtyTwoStartingWithTheFirstSixteenPoints) {
    const point_set points = seeded_points();
    const std::vector<point_set> sets = deal_offset_sets(points);
    ASSERT_EQ(sets.size(), 16u);
    point_set all;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        ASSERT_EQ(sets[i].size(), 32u);
        EXPECT_EQ(sets[i][0], points[i]);
        all.insert(all.end(), sets[i].begin(), sets[i].end());
    }
    // Every point is dealt exactly once.
    auto less = [](const sample_point& a, const sample_point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    point_set sorted_points = points;
    std::sort(all.begin(), all.end(), less);
    std::sort(sorted_points.begin(), sorted_points.end(), less);
    EXPECT_EQ(all, sorted_points);
}

TEST(BestCandidateOffsetTexture, PlacesSetZeroInTheCentreAndSliceZeroHoldsTheFirstSixteenPoints) {
    const point_set points = seeded_points();
    const sample_grid grid = offset_grid();
    EXPECT_EQ(grid[2][2][0], points[0]);
    const std::vector<std::uint8_t> texels = offset_texels();
    ASSERT_EQ(texels.size(), 32 * slice_bytes);
    std::vector<bool> seen(16, false);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c) {
            const sample_point first = grid[c][r][0];
            const auto it = std::find(points.begin(), points.begin() + 16, first);
            ASSERT_NE(it, points.begin() + 16) << c << "," << r;
            seen[static_cast<std::size_t>(it - points.begin())] = true;
            const auto expected = encode_offset(first);
            for (std::size_t b = 0; b < 4; ++b) EXPECT_EQ(texels[r * 16 + c * 4 + b], expected[b]);
        }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 16);
}

TEST(BestCandidateOffsetTexture, EncodesPointsAsSnormWithTheScaledLengthInRange) {
    const struct {
        sample_point p;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {
        {{0.0f, 0.0f}, {0, 0, 21, 0}},
        // The unit circle lands just below 127.
        {{1.0f, 0.0f}, {127, 0, 126, 0}},
        {{-1.0f, 0.0f}, {0x81, 0, 126, 0}},
        {{0.0f, -0.5f}, {0, 0xC1, 74, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(encode_offset(c.p), c.bytes) << c.p.x << "," << c.p.y;
    const std::vector<std::uint8_t> texels = offset_texels();
    for (std::size_t i = 2; i < texels.size(); i += 4) {
        EXPECT_GE(texels[i], 21);
        EXPECT_LE(texels[i], 127);
        EXPECT_EQ(texels[i + 1], 0);
    }
    for (const sample_point& p : seeded_points()) EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f);
}

TEST(BestCandidateOffsetTexture, IsTheSameOnEveryRun) {
    const std::vector<std::uint8_t> first = offset_texels();
    EXPECT_EQ(first, offset_texels());
    EXPECT_EQ(murmur_hash64a(first.data(), first.size(), 0), 930926013639513861ull);
}

TEST(BestCandidateOffsetTexture, UploadsEverySliceAndViewsAThirtyTwoSliceSnormArray) {
    dx::testing::device_fixture f(1);
    const best_candidate_offset_texture offsets(*f.device);
    const texture_desc& desc = offsets.texture()->description();
    EXPECT_EQ(desc.width, 4);
    EXPECT_EQ(desc.height, 4);
    EXPECT_EQ(desc.array_size, 32);
    EXPECT_EQ(desc.mip_levels, 1);
    EXPECT_EQ(desc.format, DXGI_FORMAT_R8G8B8A8_SNORM);
    EXPECT_EQ(desc.usage_flags, texture_desc::shader_resource);
    EXPECT_EQ(offsets.texture()->memory(), 4);
    const resource_view_desc view = offsets.view();
    EXPECT_EQ(view.format, static_cast<std::uint32_t>(DXGI_FORMAT_R8G8B8A8_SNORM));
    EXPECT_EQ(view.dimension, view_texture_2d_array);
    EXPECT_EQ(view.a, 0);
    EXPECT_EQ(view.b, -1);
    EXPECT_EQ(view.c, 0);
    EXPECT_EQ(view.d, 32);
    EXPECT_EQ(offsets.resource().afr_data(0), offsets.texture()->native().afr_data(0));
    const std::vector<std::uint8_t> texels = offset_texels();
    auto* resource = dx::native_ptr<ID3D12Resource>(offsets.resource().afr_data(0));
    for (UINT k : {0u, 17u, 31u}) {
        const std::vector<std::uint8_t> expected(texels.begin() + k * slice_bytes,
                                                 texels.begin() + (k + 1) * slice_bytes);
        EXPECT_EQ(dx::testing::texture_files::subresource_bytes(f.device->native(), resource, k), expected) << k;
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
