#include <gtest/gtest.h>

#include "engine_d3d11/d3d11/basic_texture.hpp"
#include "engine_d3d11/d3d11/simple_texture_2d.hpp"
#include "engine_d3d11/d3d11/texture_size.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

D3D11_TEXTURE2D_DESC description_2d(UINT width, UINT height, UINT levels, DXGI_FORMAT format, UINT array = 1) {
    return {width, height, levels, array, format, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
}

TEST(D3D11TextureSize, CountsEveryLevelDownToTheSmallestBlock) {
    struct case_t {
        D3D11_TEXTURE2D_DESC description;
        std::uint64_t bytes;
    };
    const case_t cases[] = {
        {description_2d(256, 256, 1, DXGI_FORMAT_R8G8B8A8_UNORM), 262144},
        {description_2d(256, 256, 0, DXGI_FORMAT_R8G8B8A8_UNORM), 349524},
        // 16x16 + 8x8 + 4x4 texels at 4 bits; levels below 4x4 are not counted.
        {description_2d(16, 16, 0, DXGI_FORMAT_BC1_UNORM), 168},
        {description_2d(16, 16, 3, DXGI_FORMAT_BC1_UNORM), 168},
        {description_2d(4, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 6), 384},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texture_bytes(c.description), c.bytes)
            << c.description.Width << "x" << c.description.Height << " levels " << c.description.MipLevels;

    D3D11_TEXTURE2D_DESC multisampled = description_2d(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
    multisampled.SampleDesc.Count = 4;
    EXPECT_EQ(texture_bytes(multisampled), 1024u);

    const D3D11_TEXTURE3D_DESC bc3{4, 4, 4, 1, DXGI_FORMAT_BC3_UNORM, D3D11_USAGE_DEFAULT, 0, 0, 0};
    const D3D11_TEXTURE3D_DESC r1{8, 8, 8, 1, DXGI_FORMAT_R1_UNORM, D3D11_USAGE_DEFAULT, 0, 0, 0};
    const D3D11_TEXTURE3D_DESC rgba{8, 8, 8, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT, 0, 0, 0};
    EXPECT_EQ(texture_bytes(bc3), 0u);
    EXPECT_EQ(texture_bytes(r1), 64u);
    EXPECT_EQ(texture_bytes(rgba), 2048u);  // mip levels are not counted
}

class D3D11Texture : public context_fixture {
public:
    resource_memory_statistics::record record(resource_kind kind) const {
        return d->resources().memory_statistics().of(kind);
    }
};

TEST_F(D3D11Texture, CountedWhileAliveWithPeaksKept) {
    const auto before = record(resource_kind_texture_2d);
    {
        const auto a = make_basic_texture_2d(d->resources(), description_2d(256, 256, 1, DXGI_FORMAT_R8G8B8A8_UNORM),
                                             nullptr);
        const basic_texture_2d b(d->resources(), description_2d(256, 256, 0, DXGI_FORMAT_R8G8B8A8_UNORM),
                                 static_cast<const D3D11_SUBRESOURCE_DATA*>(nullptr));
        EXPECT_EQ(record(resource_kind_texture_2d).bytes, before.bytes + 262144 + 349524);
        EXPECT_EQ(record(resource_kind_texture_2d).count, before.count + 2);
        EXPECT_EQ(a->dimension(), D3D11_RESOURCE_DIMENSION_TEXTURE2D);
        EXPECT_NE(a->views(), nullptr);
        EXPECT_NE(a->views()->get_shader_resource_view(nullptr), nullptr);
    }
    const auto after = record(resource_kind_texture_2d);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.count, before.count);
    EXPECT_GE(after.peak_bytes, before.bytes + 262144 + 349524);

    {
        const D3D11_TEXTURE3D_DESC volume{8, 8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_DEFAULT,
                                          D3D11_BIND_SHADER_RESOURCE, 0, 0};
        const basic_texture_3d v(d->resources(), volume, nullptr);
        EXPECT_EQ(v.dimension(), D3D11_RESOURCE_DIMENSION_TEXTURE3D);
        EXPECT_EQ(record(resource_kind_texture_3d).bytes, 2048u);
    }
    EXPECT_EQ(record(resource_kind_texture_3d).bytes, 0u);
    EXPECT_EQ(record(resource_kind_texture_3d).peak_bytes, 2048u);
}

TEST_F(D3D11Texture, ImagesBecomeTheInitialPixels) {
    image pixels(2, 2, 1, 4);
    for (int i = 0; i < 16; ++i) pixels.pixels[i] = static_cast<unsigned char>(i * 3);
    EXPECT_EQ(pixels.row_pitch, 8u);
    EXPECT_EQ(pixels.slice_pitch, 16u);
    auto desc = description_2d(2, 2, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    const basic_texture_2d t(d->resources(), desc, &pixels);
    const std::byte* bytes = platform::d3d11::resource_bytes(t.native().get());
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(std::to_integer<int>(bytes[i]), i * 3);
    pixels.release();
    EXPECT_EQ(pixels.pixels, nullptr);
    EXPECT_FALSE(pixels.owns_data);
}

TEST_F(D3D11Texture, FailedCreationCountsNothing) {
    const auto before = record(resource_kind_texture_2d);
    platform::scoped_faults faults;
    platform::inject_fault("ID3D11Device::CreateTexture2D", E_OUTOFMEMORY);
    EXPECT_THROW(basic_texture_2d(d->resources(), description_2d(8, 8, 1, DXGI_FORMAT_R8G8B8A8_UNORM),
                                  static_cast<const image*>(nullptr)),
                 function_error);
    EXPECT_EQ(record(resource_kind_texture_2d).count, before.count);
}

TEST_F(D3D11Texture, WrappedTexturesMakeViewsOnlyWhenTheyOwnAManager) {
    const auto before = record(resource_kind_texture_2d);
    const simple_texture_2d simple(*d, texture);
    EXPECT_EQ(simple.views(), nullptr);
    EXPECT_EQ(simple.description().Width, 4u);
    EXPECT_EQ(record(resource_kind_texture_2d).count, before.count);
    {
        const allocated_texture_2d allocated(d->resources(), d->resources().memory_statistics(), texture);
        ASSERT_NE(allocated.views(), nullptr);
        EXPECT_NE(allocated.views()->get_render_target_view(nullptr)->native(), nullptr);
        EXPECT_EQ(record(resource_kind_texture_2d).bytes, before.bytes + 64);
        const shared_texture_2d shared(d->resources(), texture);
        EXPECT_NE(shared.views(), nullptr);
        EXPECT_EQ(record(resource_kind_texture_2d).count, before.count + 1);
    }
    EXPECT_EQ(record(resource_kind_texture_2d).bytes, before.bytes);
}

}  // namespace
