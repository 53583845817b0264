#include <gtest/gtest.h>

#include <memory>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/shadow_texture.hpp"
#include "engine/zel/graphics/rendering/tests/render_pool_fixture.hpp"

namespace zel::graphics::rendering {
namespace {

using graphics::testing::native_of;

std::shared_ptr<texture> depth_array(dx::testing::device_fixture& f, DXGI_FORMAT format, std::int32_t slices,
                                     std::int32_t samples = 1) {
    texture_desc desc(format, texture_desc::shader_resource | texture_desc::depth_stencil, 64, 64, 0, 1, slices);
    desc.sample_count = samples;
    return std::make_shared<texture>(*f.device, 1, desc, 192, resource_clear_value{}, -1, 0u);
}

TEST(ShadowTexture, OwnsADepthFramebufferPerSliceThroughTheDepthFormat) {
    dx::testing::device_fixture f(1);
    const struct {
        DXGI_FORMAT format;
        std::int32_t slices, samples, first, count;
        DXGI_FORMAT view_format;
        D3D12_DSV_DIMENSION dimension;
    } cases[] = {
        // The directional cascades: four slices from slice 0.
        {DXGI_FORMAT_R16_TYPELESS, 4, 1, 0, 4, DXGI_FORMAT_D16_UNORM, D3D12_DSV_DIMENSION_TEXTURE2DARRAY},
        {DXGI_FORMAT_R32_TYPELESS, 6, 1, 2, 3, DXGI_FORMAT_D32_FLOAT, D3D12_DSV_DIMENSION_TEXTURE2DARRAY},
        {DXGI_FORMAT_R32G8X24_TYPELESS, 2, 1, 1, 1, DXGI_FORMAT_D32_FLOAT_S8X24_UINT,
         D3D12_DSV_DIMENSION_TEXTURE2DARRAY},
        {DXGI_FORMAT_R24G8_TYPELESS, 1, 1, 0, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D12_DSV_DIMENSION_TEXTURE2D},
        {DXGI_FORMAT_D32_FLOAT, 1, 4, 0, 1, DXGI_FORMAT_D32_FLOAT, D3D12_DSV_DIMENSION_TEXTURE2DMS},
        {DXGI_FORMAT_R16_TYPELESS, 3, 4, 0, 3, DXGI_FORMAT_D16_UNORM, D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        auto array = depth_array(f, c.format, c.slices, c.samples);
        {
            shadow_texture shadow(*f.device, 64, 2, array, c.first, c.count);
            EXPECT_EQ(shadow.texture_index, 2);
            EXPECT_EQ(shadow.first_slice, c.first);
            EXPECT_EQ(shadow.slice_count, c.count);
            EXPECT_EQ(shadow.reserved[0], 0u);
            EXPECT_EQ(shadow.reserved[1], 0u);
            EXPECT_EQ(shadow.size, 64);
            EXPECT_EQ(shadow.texture, array);
            EXPECT_EQ(shadow.viewport.left, 0.0f);
            EXPECT_EQ(shadow.viewport.top, 0.0f);
            EXPECT_EQ(shadow.viewport.width, 64.0f);
            EXPECT_EQ(shadow.viewport.height, 64.0f);
            EXPECT_EQ(shadow.viewport.min_depth, 0.0f);
            EXPECT_EQ(shadow.viewport.max_depth, 1.0f);
            ASSERT_EQ(shadow.framebuffers.size(), static_cast<std::size_t>(c.count));
            for (std::int32_t i = 0; i < c.count; ++i) {
                const framebuffer& slice = shadow.framebuffer(i);
                EXPECT_EQ(slice.render_target_count(), 0);
                const auto view = platform::d3d12::descriptor_at({slice.native().depth_stencil.cpu_handles.afr_data(0)});
                ASSERT_TRUE(view.has_value());
                EXPECT_EQ(view->kind, platform::d3d12::descriptor_record::depth_stencil);
                EXPECT_EQ(view->resource, native_of(*array));
                EXPECT_EQ(view->dsv.Format, c.view_format);
                EXPECT_EQ(view->dsv.ViewDimension, c.dimension);
                if (c.dimension == D3D12_DSV_DIMENSION_TEXTURE2DARRAY) {
                    EXPECT_EQ(view->dsv.Texture2DArray.MipSlice, 0u);
                    EXPECT_EQ(view->dsv.Texture2DArray.FirstArraySlice, static_cast<UINT>(c.first + i));
                    EXPECT_EQ(view->dsv.Texture2DArray.ArraySize, 1u);
                } else if (c.dimension == D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY) {
                    EXPECT_EQ(view->dsv.Texture2DMSArray.FirstArraySlice, static_cast<UINT>(c.first + i));
                    EXPECT_EQ(view->dsv.Texture2DMSArray.ArraySize, 1u);
                }
            }
        }
        // The framebuffers went; the texture is the caller's again.
        EXPECT_EQ(array.use_count(), 1);
    }
}

TEST(ShadowTexture, SlicesOutsideTheArrayAreRefused) {
    dx::testing::device_fixture f(1);
    auto array = depth_array(f, DXGI_FORMAT_R16_TYPELESS, 4);
    EXPECT_THROW(shadow_texture(*f.device, 64, 0, array, 2, 3), graphics_error);
    EXPECT_THROW(shadow_texture(*f.device, 64, 0, array, -1, 1), graphics_error);
    EXPECT_THROW(shadow_texture(*f.device, 64, 0, nullptr, 0, 1), graphics_error);
    EXPECT_EQ(array.use_count(), 1);
    EXPECT_NO_THROW(shadow_texture(*f.device, 64, 0, array, 3, 1));
}

}  // namespace
}  // namespace zel::graphics::rendering
