// Framebuffers made from textures or views: which textures become targets,
// the views derived for them, and the descriptors going back on
// destruction.
#include <gtest/gtest.h>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

class Framebuffers : public ::testing::Test {
protected:
    std::unique_ptr<texture> make_texture(DXGI_FORMAT format, std::uint32_t usage, std::int32_t array_size = 1,
                                          std::int32_t samples = 1) {
        texture_desc desc(format, usage, 32, 32, 0, 1, array_size);
        desc.sample_count = samples;
        return std::make_unique<texture>(*f.device, 1, desc, 0, nullptr);
    }

    device_fixture f{1};
};

TEST_F(Framebuffers, ColourTexturesBecomeTargetsAndTheFirstDepthTextureTheDepthTarget) {
    auto colour0 = make_texture(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target);
    auto depth0 = make_texture(static_cast<DXGI_FORMAT>(44), texture_desc::depth_stencil);
    auto colour1 = make_texture(DXGI_FORMAT_R16G16B16A16_FLOAT, texture_desc::render_target);
    auto depth1 = make_texture(static_cast<DXGI_FORMAT>(39), texture_desc::depth_stencil);
    const std::int32_t targets_before = f.device->render_target_heap().in_use();
    const std::int32_t depths_before = f.device->depth_stencil_heap().in_use();
    {
        auto fb = make_framebuffer(*f.device, {colour0.get(), depth0.get(), colour1.get(), depth1.get()});
        EXPECT_EQ(fb->render_target_count(), 2);
        EXPECT_TRUE(fb->render_target_views().empty());
        // R24G8 typeless storage gets a D24 unorm S8 uint depth view.
        EXPECT_EQ(fb->depth_view().format, 45u);
        const native_framebuffer& native = fb->native();
        ASSERT_EQ(native.render_targets.count, 2);
        EXPECT_EQ(descriptor_slot(native.render_targets.cpu_handle(0, 0))->resource,
                  colour0->native().afr_data(0));
        EXPECT_EQ(descriptor_slot(native.render_targets.cpu_handle(0, 1))->resource,
                  colour1->native().afr_data(0));
        ASSERT_EQ(native.depth_stencil.count, 1);
        const auto depth = descriptor_slot(native.depth_stencil.cpu_handle(0, 0));
        ASSERT_TRUE(depth);
        EXPECT_EQ(depth->resource, depth0->native().afr_data(0));
        EXPECT_EQ(depth->dsv.Format, 45);
        EXPECT_EQ(f.device->render_target_heap().in_use(), targets_before + 2);
        EXPECT_EQ(f.device->depth_stencil_heap().in_use(), depths_before + 1);
    }
    EXPECT_EQ(f.device->render_target_heap().in_use(), targets_before);
    EXPECT_EQ(f.device->depth_stencil_heap().in_use(), depths_before);
}

TEST_F(Framebuffers, ViewsDerivedFromTextureShapes) {
    struct {
        std::int32_t depth, array_size, samples;
        std::int32_t dimension;
    } const cases[] = {
        {0, 1, 1, 4}, {0, 1, 4, 6}, {0, 4, 1, 5}, {0, 4, 4, 7},
        {8, 1, 4, 8},  // three-dimensional whatever the samples
    };
    for (const auto& c : cases) {
        texture_desc desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target, 32, 32, c.depth, 1, c.array_size);
        desc.sample_count = c.samples;
        const render_target_view_desc v = render_target_view_for_texture(desc);
        EXPECT_EQ(v.dimension, c.dimension) << c.depth << " " << c.array_size << " " << c.samples;
        EXPECT_EQ(v.format, static_cast<std::uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
        EXPECT_EQ(v.a, 0);
        EXPECT_EQ(v.b, 0);
        EXPECT_EQ(v.c, c.array_size);
    }
    const struct {
        std::uint32_t storage, view;
    } depth_formats[] = {{19, 20}, {39, 40}, {44, 45}, {53, 55}, {40, 40}};
    for (const auto& d : depth_formats) {
        texture_desc desc(static_cast<DXGI_FORMAT>(d.storage), texture_desc::depth_stencil, 32, 32, 0, 1, 4);
        desc.sample_count = 4;
        const depth_stencil_view_desc v = depth_stencil_view_for_texture(desc);
        EXPECT_EQ(v.format, d.view) << d.storage;
        EXPECT_EQ(v.dimension, 7) << d.storage;
        EXPECT_EQ(v.flags, 0u);
    }

    // A multisampled array of 4 slices, made into a framebuffer.
    auto array = make_texture(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target, 4, 4);
    auto fb = make_framebuffer(*f.device, *array);
    ASSERT_EQ(fb->render_target_views().size(), 1u);
    EXPECT_EQ(fb->render_target_views()[0].dimension, 7);
    EXPECT_EQ(fb->render_target_views()[0].c, 4);
    EXPECT_EQ(fb->depth_view().dimension, 0);  // none: all zero
    const auto slot = descriptor_slot(fb->native().render_targets.cpu_handle(0, 0));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->rtv.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY);
    EXPECT_EQ(slot->rtv.Texture2DMSArray.ArraySize, 4u);
}

TEST_F(Framebuffers, DescriptionsAndSingleViewsKeepTheirViews) {
    auto colour = make_texture(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target);
    auto depth = make_texture(static_cast<DXGI_FORMAT>(40), texture_desc::depth_stencil);
    const render_target_view_desc view = render_target_view_2d(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, 0);

    auto single = make_framebuffer(*f.device, colour->native(), view);
    EXPECT_EQ(single->render_target_count(), 1);
    ASSERT_EQ(single->render_target_views().size(), 1u);
    EXPECT_EQ(single->render_target_views()[0].format, static_cast<std::uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB));
    EXPECT_EQ(single->native().depth_stencil.count, 0);

    framebuffer_desc desc(1);
    desc.add_render_target(*colour);
    EXPECT_FALSE(desc.has_depth_target());
    desc.set_depth_target(depth->native(), depth_stencil_view_for_texture(depth->description()));
    auto fb = desc.create(*f.device);
    EXPECT_EQ(fb->render_target_count(), 1);
    EXPECT_EQ(fb->render_target_views().size(), 1u);
    EXPECT_EQ(fb->depth_view().format, 40u);
    EXPECT_EQ(descriptor_slot(fb->native().depth_stencil.cpu_handle(0, 0))->resource, depth->native().afr_data(0));
}

}  // namespace
