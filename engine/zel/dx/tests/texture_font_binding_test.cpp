// A font's texture is bound through a one-entry shader-resource table.
#include <gtest/gtest.h>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/texture_font.hpp"

namespace zel::graphics {
namespace {

using dx::testing::device_fixture;

TEST(TextureFontBinding, MakesOneShaderResourceViewOfTheTexture) {
    device_fixture f(1);
    const struct {
        DXGI_FORMAT texture_format;
        DXGI_FORMAT view_format;
        std::uint32_t usage;
    } cases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource},
        // A typeless depth texture is read through its readable format.
        {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_FLOAT, texture_desc::shader_resource | texture_desc::depth_stencil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture_format);
        auto glyphs = std::make_shared<texture>(*f.device, 1, texture_desc(c.texture_format, c.usage, 256, 128, 0, 1, 1),
                                                D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, nullptr);
        texture_font font;
        font.set_texture(glyphs, *f.device);
        EXPECT_EQ(font.font_texture, glyphs);
        EXPECT_EQ(font.resource_table.count, 1);
        const auto view = platform::d3d12::descriptor_at({font.resource_table.cpu_handles.afr_data(0)});
        ASSERT_TRUE(view);
        EXPECT_EQ(view->kind, platform::d3d12::descriptor_record::shader_resource);
        EXPECT_EQ(view->resource, dx::native_ptr<ID3D12Resource>(glyphs->native().afr_data(0)));
        EXPECT_EQ(view->srv.Format, c.view_format);
        EXPECT_EQ(view->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    }
}

}  // namespace
}  // namespace zel::graphics
