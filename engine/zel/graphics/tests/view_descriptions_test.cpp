#include <gtest/gtest.h>

#include "engine/zel/graphics/view_descriptions.hpp"

namespace {

using namespace zel::graphics;

texture_desc described(DXGI_FORMAT format, std::int32_t depth, std::int32_t array_size, std::int32_t samples,
                       std::int32_t mips = 1) {
    texture_desc d(format, texture_desc::shader_resource, 64, 64, depth, mips, array_size);
    d.sample_count = samples;
    return d;
}

TEST(ViewDescriptions, DepthFormatsBecomeReadableOrDepthViews) {
    const struct {
        DXGI_FORMAT typeless;
        std::uint32_t readable;
        std::uint32_t depth;
    } cases[] = {{DXGI_FORMAT(19), 21, 20}, {DXGI_FORMAT(39), 41, 40}, {DXGI_FORMAT(44), 46, 45},
                 {DXGI_FORMAT(53), 56, 55}, {DXGI_FORMAT(28), 28, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeless);
        const texture_desc d = described(c.typeless, 0, 1, 1);
        EXPECT_EQ(resource_view_for_texture(d).format, c.readable);
        EXPECT_EQ(resource_view_for_texture_array(d).format, c.readable);
        EXPECT_EQ(depth_stencil_view_for_texture(d).format, c.depth);
        EXPECT_EQ(render_target_view_for_texture(d).format, std::uint32_t(c.typeless));
    }
}

TEST(ViewDescriptions, DimensionsFollowDepthSlicesAndSamples) {
    const struct {
        std::int32_t depth, array_size, samples;
        std::int32_t srv, rtv, dsv;
    } cases[] = {
        {0, 1, 1, 4, 4, 4}, {0, 4, 1, 4, 5, 5}, {0, 1, 4, 6, 6, 6}, {0, 4, 4, 6, 7, 7}, {8, 0, 1, 8, 8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.array_size << " " << c.samples);
        const texture_desc d = described(DXGI_FORMAT_R8G8B8A8_UNORM, c.depth, c.array_size, c.samples);
        const resource_view_desc srv = resource_view_for_texture(d);
        EXPECT_EQ(srv.dimension, c.srv);
        EXPECT_EQ(srv.a, 0);
        EXPECT_EQ(srv.b, -1);
        const render_target_view_desc rtv = render_target_view_for_texture(d);
        EXPECT_EQ(rtv.dimension, c.rtv);
        EXPECT_EQ(rtv.c, c.array_size);
        EXPECT_EQ(depth_stencil_view_for_texture(d).dimension, c.dsv);
    }
    EXPECT_EQ(resource_view_for_texture_array(described(DXGI_FORMAT_R8G8B8A8_UNORM, 0, 3, 1)).d, 3);
    EXPECT_EQ(resource_view_for_texture_array(described(DXGI_FORMAT_R8G8B8A8_UNORM, 0, 3, 2)).dimension, 7);
}

TEST(ViewDescriptions, CubesAndCubeArrays) {
    const resource_view_desc cube = resource_view_for_cube(described(DXGI_FORMAT_R8G8B8A8_UNORM, 0, 6, 1, 5));
    EXPECT_EQ(cube.dimension, 9);
    EXPECT_EQ(cube.b, 5);
    EXPECT_EQ(cube.c, 0);
    const resource_view_desc cubes = resource_view_for_cube(described(DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, 1, 5));
    EXPECT_EQ(cubes.dimension, 10);
    EXPECT_EQ(cubes.d, 2);
    EXPECT_EQ(cubes.e, 0);
}

TEST(ViewDescriptions, UnorderedViewsLinearizeOnlyTheWholeTextureView) {
    const texture_desc srgb = described(DXGI_FORMAT(29), 0, 1, 1);
    EXPECT_EQ(unordered_view_for_texture(srgb).format, 28u);
    EXPECT_EQ(unordered_view_for_texture(described(DXGI_FORMAT(91), 0, 1, 1)).format, 87u);
    EXPECT_EQ(unordered_view_for_texture(described(DXGI_FORMAT(93), 0, 1, 1)).format, 88u);
    EXPECT_EQ(unordered_view_for_mip(srgb, 2).format, 29u);
    EXPECT_EQ(unordered_view_for_mip(srgb, 2).a, 2);
    EXPECT_EQ(unordered_view_for_texture(srgb).e, 1);
    const unordered_view_desc volume = unordered_view_for_mip(described(DXGI_FORMAT_R32_FLOAT, 16, 0, 1), 1);
    EXPECT_EQ(volume.dimension, 8);
    EXPECT_EQ(volume.e, 16);
    const unordered_view_desc slices = unordered_view_for_all_slices(described(DXGI_FORMAT_R32_FLOAT, 0, 6, 1));
    EXPECT_EQ(slices.dimension, 5);
    EXPECT_EQ(slices.e, 6);
}

TEST(ViewDescriptions, DefaultsByDimension) {
    const struct {
        std::int32_t dimension;
        std::int32_t a, b, c, d, e;
    } cases[] = {
        {4, 0, -1, 0, 0, 0},  {5, 0, -1, 0, -1, 0}, {6, 0, 0, 0, 0, 0},   {7, 0, -1, 0, -1, 0},
        {8, 0, -1, 0, 0, 0},  {9, 0, -1, 0, 0, 0},  {10, 0, -1, 0, -1, 0}, {11, 0, -1, 0, 0, 0},
        {12, 0, -1, 0, 0, 0}, {13, 0, 0, 0, 0, 0},  {42, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        const resource_view_desc v = resource_view(28, c.dimension);
        EXPECT_EQ(v.format, 28u);
        EXPECT_EQ(v.dimension, c.dimension);
        EXPECT_EQ(v.a, c.a);
        EXPECT_EQ(v.b, c.b);
        EXPECT_EQ(v.c, c.c);
        EXPECT_EQ(v.d, c.d);
        EXPECT_EQ(v.e, c.e);
    }
    EXPECT_EQ(empty_resource_view().dimension, 0);
    const depth_stencil_view_desc depth = read_only_depth_view_2d(40);
    EXPECT_EQ(depth.flags, 1u);
    EXPECT_EQ(depth.dimension, 4);
    const render_target_view_desc rtv = render_target_view_2d(28, 3, 9);
    EXPECT_EQ(rtv.a, 3);
    EXPECT_EQ(rtv.c, 9);
    EXPECT_EQ(empty_unordered_view().dimension, 0);
}

}  // namespace
