#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/format_family.hpp"
#include "platform/dxgi/tests/released.hpp"

namespace {

using platform::testing::released;

class ViewChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        const D3D12_DESCRIPTOR_HEAP_DESC heap_desc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 4,
                                                   D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_EQ(device.p->CreateDescriptorHeap(&heap_desc, IID_PPV_ARGS(views.out())), S_OK);
        const D3D12_DESCRIPTOR_HEAP_DESC rtv_desc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_EQ(device.p->CreateDescriptorHeap(&rtv_desc, IID_PPV_ARGS(targets.out())), S_OK);
        const D3D12_DESCRIPTOR_HEAP_DESC dsv_desc{D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_EQ(device.p->CreateDescriptorHeap(&dsv_desc, IID_PPV_ARGS(depths.out())), S_OK);
        platform::d3d12::reset_invalid_views();
    }

    void make(released<ID3D12Resource>& r, const D3D12_RESOURCE_DESC& desc) {
        const D3D12_HEAP_PROPERTIES props{D3D12_HEAP_TYPE_DEFAULT, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                          D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
        EXPECT_EQ(device.p->CreateCommittedResource(&props, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                    nullptr, IID_PPV_ARGS(r.out())),
                  S_OK);
        r.p->SetName(L"checked");
    }
    static D3D12_RESOURCE_DESC texture(DXGI_FORMAT format, UINT16 slices, UINT16 mips, D3D12_RESOURCE_FLAGS flags) {
        return {D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, 64, 64, slices, mips, format, {1, 0},
                D3D12_TEXTURE_LAYOUT_UNKNOWN, flags};
    }
    static D3D12_RESOURCE_DESC buffer(UINT64 width) {
        return {D3D12_RESOURCE_DIMENSION_BUFFER, 0, width, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS};
    }
    D3D12_CPU_DESCRIPTOR_HANDLE slot() { return views.p->GetCPUDescriptorHandleForHeapStart(); }

    released<ID3D12Device> device;
    released<ID3D12DescriptorHeap> views, targets, depths;
};

TEST(FormatFamily, TypelessFormatsCastToTheirTypedAndDepthForms) {
    using namespace platform::dxgi;
    EXPECT_TRUE(castable(DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT));
    EXPECT_TRUE(castable(DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_FLOAT));
    EXPECT_TRUE(castable(DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM));
    EXPECT_TRUE(castable(DXGI_FORMAT_R8G8B8A8_TYPELESS, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB));
    EXPECT_TRUE(castable(DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM_SRGB));
    EXPECT_FALSE(castable(DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R16_FLOAT));
    EXPECT_FALSE(castable(DXGI_FORMAT_R11G11B10_FLOAT, DXGI_FORMAT_R32_UINT));
    EXPECT_TRUE(is_typeless(DXGI_FORMAT_R24G8_TYPELESS));
    EXPECT_FALSE(is_typeless(DXGI_FORMAT_R24_UNORM_X8_TYPELESS));
}

TEST_F(ViewChecks, FittingViewsPassAndMisfitsAreTracedWithTheirReason) {
    released<ID3D12Resource> depth, array, bytes;
    make(depth, texture(DXGI_FORMAT_R32_TYPELESS, 1, 2, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL));
    make(array, texture(DXGI_FORMAT_R16G16B16A16_FLOAT, 4, 1, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET));
    make(bytes, buffer(40));

    D3D12_SHADER_RESOURCE_VIEW_DESC readable{};
    readable.Format = DXGI_FORMAT_R32_FLOAT;
    readable.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    readable.Texture2D.MipLevels = 0xFFFFFFFFu;
    device.p->CreateShaderResourceView(depth.p, &readable, slot());
    D3D12_DEPTH_STENCIL_VIEW_DESC dsv{};
    dsv.Format = DXGI_FORMAT_D32_FLOAT;
    dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
    dsv.Texture2D.MipSlice = 1;
    device.p->CreateDepthStencilView(depth.p, &dsv, depths.p->GetCPUDescriptorHandleForHeapStart());
    D3D12_SHADER_RESOURCE_VIEW_DESC slices{};
    slices.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    slices.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
    slices.Texture2DArray = {0, 1, 0, 4, 0, 0.0f};
    device.p->CreateShaderResourceView(array.p, &slices, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC byte_view{};
    byte_view.Format = DXGI_FORMAT_R8_UINT;
    byte_view.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    byte_view.Buffer.NumElements = 40;
    device.p->CreateShaderResourceView(bytes.p, &byte_view, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC null_array{};
    null_array.Format = DXGI_FORMAT_R16_FLOAT;
    null_array.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
    device.p->CreateShaderResourceView(nullptr, &null_array, slot());
    EXPECT_EQ(platform::d3d12::invalid_views(), std::vector<std::string>{});

    platform::d3d12::scoped_call_trace trace;
    D3D12_SHADER_RESOURCE_VIEW_DESC wrong_format = readable;
    wrong_format.Format = DXGI_FORMAT_R16_FLOAT;
    device.p->CreateShaderResourceView(depth.p, &wrong_format, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC past_mips = readable;
    past_mips.Texture2D = {1, 2, 0, 0.0f};
    device.p->CreateShaderResourceView(depth.p, &past_mips, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC past_slices = slices;
    past_slices.Texture2DArray.FirstArraySlice = 2;
    device.p->CreateShaderResourceView(array.p, &past_slices, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC past_bytes = byte_view;
    past_bytes.Buffer.FirstElement = 1;
    device.p->CreateShaderResourceView(bytes.p, &past_bytes, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC structured{};
    structured.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    structured.Buffer = {0, 3, 16, D3D12_BUFFER_SRV_FLAG_NONE};
    device.p->CreateShaderResourceView(bytes.p, &structured, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC raw{};
    raw.Format = DXGI_FORMAT_R32_TYPELESS;
    raw.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    raw.Buffer = {0, 11, 0, D3D12_BUFFER_SRV_FLAG_RAW};
    device.p->CreateShaderResourceView(bytes.p, &raw, slot());
    D3D12_SHADER_RESOURCE_VIEW_DESC volume = readable;
    volume.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
    device.p->CreateShaderResourceView(depth.p, &volume, slot());
    device.p->CreateShaderResourceView(nullptr, nullptr, slot());
    D3D12_UNORDERED_ACCESS_VIEW_DESC no_uav{};
    no_uav.Format = DXGI_FORMAT_R32_FLOAT;
    no_uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
    device.p->CreateUnorderedAccessView(depth.p, nullptr, &no_uav, slot());
    D3D12_RENDER_TARGET_VIEW_DESC past_mip{};
    past_mip.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    past_mip.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
    past_mip.Texture2D.MipSlice = 1;
    device.p->CreateRenderTargetView(array.p, &past_mip, targets.p->GetCPUDescriptorHandleForHeapStart());

    const std::vector<std::string> invalid = platform::d3d12::invalid_views();
    ASSERT_EQ(invalid.size(), 10u);
    EXPECT_EQ(invalid[0], "invalid view: ID3D12Device::CreateShaderResourceView(checked): format 54 is not castable "
                          "from 39");
    EXPECT_NE(invalid[1].find("mips 1+2 outside 0..2"), std::string::npos) << invalid[1];
    EXPECT_NE(invalid[2].find("slices 2+4 outside 0..4"), std::string::npos) << invalid[2];
    EXPECT_NE(invalid[3].find("past the buffer's 40"), std::string::npos) << invalid[3];
    EXPECT_NE(invalid[4].find("past the buffer's 40"), std::string::npos) << invalid[4];
    EXPECT_NE(invalid[5].find("past the buffer's 40"), std::string::npos) << invalid[5];
    EXPECT_NE(invalid[6].find("volume view of a flat texture"), std::string::npos) << invalid[6];
    EXPECT_EQ(invalid[7], "invalid view: ID3D12Device::CreateShaderResourceView(null resource): a null view needs a "
                          "description");
    EXPECT_NE(invalid[8].find("allows no unordered access"), std::string::npos) << invalid[8];
    EXPECT_NE(invalid[9].find("CreateRenderTargetView(checked): mip 1+1 outside 0..1"), std::string::npos)
        << invalid[9];
    // Each one is in the call trace as well.
    std::size_t traced = 0;
    for (const std::string& line : platform::d3d12::call_trace())
        if (line.rfind("invalid view: ", 0) == 0) ++traced;
    EXPECT_EQ(traced, invalid.size());
}

}  // namespace
