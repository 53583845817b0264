#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;

std::string what_of(auto call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(NativeHeapType, MapsMemoryKindsAndRejectsOthers) {
    EXPECT_EQ(native_heap_type(1), D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(native_heap_type(2), D3D12_HEAP_TYPE_UPLOAD);
    EXPECT_EQ(native_heap_type(3), D3D12_HEAP_TYPE_READBACK);
    EXPECT_EQ(native_heap_type(4), D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(native_heap_type(5), D3D12_HEAP_TYPE_DEFAULT);
    for (resource_memory bad : {0u, 6u, 0xFFFFFFFFu})
        EXPECT_EQ(what_of([&] { native_heap_type(bad); }),
                  "File: engine/zel/dx/native_utility\nLine: 145\n"
                  "Function: D3D12_HEAP_TYPE zel::graphics::dx::native_heap_type(zel::graphics::resource_memory)\n\n"
                  "Expression: None: Invalid resource memory type: ");
}

TEST(NativeRasterizerDesc, MapsModesAndOnWhenZeroSwitches) {
    rasterizer_desc desc;
    desc.front_face = 1;
    desc.depth_bias = -3;
    desc.depth_bias_clamp = 0.5f;
    desc.slope_scaled_depth_bias = 2.0f;
    desc.multisample_off = 1;
    desc.reserved = 99;
    auto native = native_rasterizer_desc(desc);
    EXPECT_EQ(native.FillMode, D3D12_FILL_MODE_SOLID);
    EXPECT_EQ(native.CullMode, D3D12_CULL_MODE_BACK);
    EXPECT_TRUE(native.FrontCounterClockwise);
    EXPECT_EQ(native.DepthBias, -3);
    EXPECT_EQ(native.DepthBiasClamp, 0.5f);
    EXPECT_EQ(native.SlopeScaledDepthBias, 2.0f);
    EXPECT_TRUE(native.DepthClipEnable);
    EXPECT_FALSE(native.MultisampleEnable);
    EXPECT_TRUE(native.AntialiasedLineEnable);
    EXPECT_EQ(native.ForcedSampleCount, 0u);
    EXPECT_EQ(native.ConservativeRaster, D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF);

    struct row {
        int fill, cull;
        D3D12_FILL_MODE native_fill;
        D3D12_CULL_MODE native_cull;
    };
    for (const auto& r : {row{1, 1, D3D12_FILL_MODE_WIREFRAME, D3D12_CULL_MODE_FRONT},
                          row{0, 2, D3D12_FILL_MODE_SOLID, D3D12_CULL_MODE_NONE}}) {
        desc.fill_mode = r.fill;
        desc.cull_mode = r.cull;
        native = native_rasterizer_desc(desc);
        EXPECT_EQ(native.FillMode, r.native_fill);
        EXPECT_EQ(native.CullMode, r.native_cull);
    }
    desc.front_face = 2;
    EXPECT_FALSE(native_rasterizer_desc(desc).FrontCounterClockwise);
}

TEST(NativeRasterizerDesc, UnknownModesNameTheirCheck) {
    const std::string function =
        "Function: D3D12_RASTERIZER_DESC zel::graphics::dx::native_rasterizer_desc(const zel::graphics::rasterizer_desc&)";
    rasterizer_desc bad_fill;
    bad_fill.fill_mode = 2;
    EXPECT_EQ(what_of([&] { native_rasterizer_desc(bad_fill); }),
              "File: engine/zel/dx/native_utility\nLine: 520\n" + function + "\n\nExpression: None: Unknown fill mode.: ");
    rasterizer_desc bad_cull;
    bad_cull.cull_mode = -1;
    EXPECT_EQ(what_of([&] { native_rasterizer_desc(bad_cull); }),
              "File: engine/zel/dx/native_utility\nLine: 535\n" + function + "\n\nExpression: None: Unknown cull mode.: ");
}

TEST(NativeBlendDesc, ZeroSwitchesOnOneSwitchesOff) {
    blend_desc desc;
    desc.independent_blend_off = 1;
    for (int i = 0; i < 8; ++i) {
        auto& t = desc.render_targets[i];
        t.blend_off = i % 2;
        t.src_blend = 5;
        t.dest_blend = 6;
        t.blend_op = 1;
        t.src_blend_alpha = 2;
        t.dest_blend_alpha = 1;
        t.blend_op_alpha = 4;
        t.write_mask = static_cast<std::uint8_t>(i);
    }
    const auto native = native_blend_desc(desc);
    EXPECT_TRUE(native.AlphaToCoverageEnable);
    EXPECT_FALSE(native.IndependentBlendEnable);
    for (int i = 0; i < 8; ++i) {
        const auto& t = native.RenderTarget[i];
        EXPECT_EQ(t.BlendEnable, i % 2 == 0 ? TRUE : FALSE) << i;
        EXPECT_FALSE(t.LogicOpEnable);
        EXPECT_EQ(t.SrcBlend, 5);
        EXPECT_EQ(t.DestBlend, 6);
        EXPECT_EQ(t.BlendOp, 1);
        EXPECT_EQ(t.SrcBlendAlpha, 2);
        EXPECT_EQ(t.DestBlendAlpha, 1);
        EXPECT_EQ(t.BlendOpAlpha, 4);
        EXPECT_EQ(t.LogicOp, D3D12_LOGIC_OP_NOOP);
        EXPECT_EQ(t.RenderTargetWriteMask, i);
    }
}

TEST(NativeDepthStencilDesc, ZeroSwitchesOnOneSwitchesOff) {
    depth_stencil_desc on;
    on.depth_function = 4;
    on.stencil_read_mask = 0xF0;
    on.stencil_write_mask = 0x0F;
    on.front_face = {1, 2, 3, 8};
    on.back_face = {4, 5, 6, 7};
    auto native = native_depth_stencil_desc(on);
    EXPECT_TRUE(native.DepthEnable);
    EXPECT_EQ(native.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ALL);
    EXPECT_TRUE(native.StencilEnable);
    EXPECT_EQ(native.DepthFunc, 4);
    EXPECT_EQ(native.StencilReadMask, 0xF0);
    EXPECT_EQ(native.StencilWriteMask, 0x0F);
    EXPECT_EQ(native.FrontFace.StencilFailOp, 1);
    EXPECT_EQ(native.FrontFace.StencilFunc, 8);
    EXPECT_EQ(native.BackFace.StencilDepthFailOp, 5);
    EXPECT_EQ(native.BackFace.StencilPassOp, 6);

    depth_stencil_desc off = on;
    off.depth_off = off.depth_write_off = off.stencil_off = 1;
    native = native_depth_stencil_desc(off);
    EXPECT_FALSE(native.DepthEnable);
    EXPECT_EQ(native.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ZERO);
    EXPECT_FALSE(native.StencilEnable);
}

TEST(NativeSamplerDesc, TheNoLodRangeBitLimitsSamplingToTheTopMip) {
    sampler_desc desc;  // trilinear, clamped, LOD -1000 to 1000
    auto native = native_sampler_desc(desc);
    EXPECT_EQ(native.Filter, 21);
    EXPECT_EQ(native.AddressU, 3);
    EXPECT_EQ(native.AddressW, 3);
    EXPECT_EQ(native.MaxAnisotropy, 16u);
    EXPECT_EQ(native.ComparisonFunc, 1);
    EXPECT_EQ(native.MinLOD, -1000.0f);
    EXPECT_EQ(native.MaxLOD, 1000.0f);

    desc.filter = 0x55 | sampler_desc::no_lod_range;
    desc.border_color[2] = 0.25f;
    native = native_sampler_desc(desc);
    EXPECT_EQ(native.Filter, 0x55);
    EXPECT_EQ(native.MinLOD, 0.0f);
    EXPECT_EQ(native.MaxLOD, 0.0f);
    EXPECT_EQ(native.BorderColor[2], 0.25f);
}

TEST(NativeViewDescs, RenderTargetViewsByDimension) {
    struct row {
        int dimension;
        D3D12_RTV_DIMENSION native;
        UINT fields[3];
    };
    for (const auto& r : {row{4, D3D12_RTV_DIMENSION_TEXTURE2D, {1, 0, 0}},
                          row{5, D3D12_RTV_DIMENSION_TEXTURE2DARRAY, {1, 2, 3}},
                          row{6, D3D12_RTV_DIMENSION_TEXTURE2DMS, {0, 0, 0}},
                          row{7, D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY, {2, 3, 0}},
                          row{8, D3D12_RTV_DIMENSION_TEXTURE3D, {1, 2, 3}},
                          row{11, D3D12_RTV_DIMENSION_UNKNOWN, {0, 0, 0}}}) {
        const auto native = native_render_target_view_desc({28, r.dimension, 1, 2, 3});
        EXPECT_EQ(native.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
        ASSERT_EQ(native.ViewDimension, r.native) << r.dimension;
        UINT got[3] = {};
        switch (r.dimension) {
            case 4: got[0] = native.Texture2D.MipSlice; break;
            case 5:
                got[0] = native.Texture2DArray.MipSlice;
                got[1] = native.Texture2DArray.FirstArraySlice;
                got[2] = native.Texture2DArray.ArraySize;
                break;
            case 7:
                got[0] = native.Texture2DMSArray.FirstArraySlice;
                got[1] = native.Texture2DMSArray.ArraySize;
                break;
            case 8:
                got[0] = native.Texture3D.MipSlice;
                got[1] = native.Texture3D.FirstWSlice;
                got[2] = native.Texture3D.WSize;
                break;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], r.fields[i]) << r.dimension << " field " << i;
    }
}

TEST(NativeViewDescs, DepthStencilViewsUseTheNativeNumbering) {
    struct row {
        int dimension;
        D3D12_DSV_DIMENSION native;
    };
    for (const auto& r : {row{4, D3D12_DSV_DIMENSION_TEXTURE2D}, row{5, D3D12_DSV_DIMENSION_TEXTURE2DARRAY},
                          row{6, D3D12_DSV_DIMENSION_TEXTURE2DMS}, row{7, D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY},
                          row{8, D3D12_DSV_DIMENSION_UNKNOWN}}) {
        const auto native = native_depth_stencil_view_desc({40, r.dimension, D3D12_DSV_FLAG_READ_ONLY_DEPTH, 1, 2, 3});
        EXPECT_EQ(native.ViewDimension, r.native) << r.dimension;
        EXPECT_EQ(native.Flags, D3D12_DSV_FLAG_READ_ONLY_DEPTH);
        EXPECT_EQ(native.Format, DXGI_FORMAT_D32_FLOAT);
    }
    const auto array = native_depth_stencil_view_desc({40, 5, 0, 1, 2, 3});
    EXPECT_EQ(array.Texture2DArray.MipSlice, 1u);
    EXPECT_EQ(array.Texture2DArray.FirstArraySlice, 2u);
    EXPECT_EQ(array.Texture2DArray.ArraySize, 3u);
}

TEST(NativeViewDescs, ShaderResourceViewsByDimension) {
    float clamp = 1.5f;
    std::int32_t clamp_bits;
    std::memcpy(&clamp_bits, &clamp, sizeof clamp);
    auto srv = [&](int dimension, int a, int b, int c, int d, int e) {
        return native_shader_resource_view_desc({41, dimension, 77, 77, a, b, c, d, e});
    };
    auto tex2d = srv(4, 1, 2, clamp_bits, 0, 0);
    EXPECT_EQ(tex2d.Shader4ComponentMapping, 0x1688u);
    EXPECT_EQ(tex2d.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(tex2d.Texture2D.MostDetailedMip, 1u);
    EXPECT_EQ(tex2d.Texture2D.MipLevels, 2u);
    EXPECT_EQ(tex2d.Texture2D.ResourceMinLODClamp, 1.5f);

    auto array = srv(5, 1, 2, 3, 4, clamp_bits);
    EXPECT_EQ(array.Texture2DArray.FirstArraySlice, 3u);
    EXPECT_EQ(array.Texture2DArray.ArraySize, 4u);
    EXPECT_EQ(array.Texture2DArray.ResourceMinLODClamp, 1.5f);

    EXPECT_EQ(srv(6, 1, 2, 3, 4, 5).ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DMS);
    auto ms_array = srv(7, 1, 2, 3, 4, 5);
    EXPECT_EQ(ms_array.Texture2DMSArray.FirstArraySlice, 3u);
    EXPECT_EQ(ms_array.Texture2DMSArray.ArraySize, 4u);
    EXPECT_EQ(srv(8, 1, 2, clamp_bits, 0, 0).Texture3D.ResourceMinLODClamp, 1.5f);
    EXPECT_EQ(srv(9, 1, 2, 0, 0, 0).TextureCube.MipLevels, 2u);
    auto cubes = srv(10, 1, 2, 3, 4, clamp_bits);
    EXPECT_EQ(cubes.TextureCubeArray.First2DArrayFace, 3u);
    EXPECT_EQ(cubes.TextureCubeArray.NumCubes, 4u);
    EXPECT_EQ(cubes.TextureCubeArray.ResourceMinLODClamp, 1.5f);

    auto buffer = srv(11, -1, 10, 16, 0, 0);
    EXPECT_EQ(buffer.ViewDimension, D3D12_SRV_DIMENSION_BUFFER);
    EXPECT_EQ(buffer.Buffer.FirstElement, ~UINT64{0});  // sign-extended
    EXPECT_EQ(buffer.Buffer.NumElements, 10u);
    EXPECT_EQ(buffer.Buffer.StructureByteStride, 16u);
    EXPECT_EQ(buffer.Buffer.Flags, D3D12_BUFFER_SRV_FLAG_NONE);
    EXPECT_EQ(srv(12, 0, 10, 0, 0, 0).Buffer.Flags, D3D12_BUFFER_SRV_FLAG_RAW);

    resource_view_desc as{0, 13};
    const std::uint64_t location = 0x123456789ABCull;
    std::memcpy(&as.a, &location, sizeof location);
    auto accel = native_shader_resource_view_desc(as);
    EXPECT_EQ(accel.ViewDimension, D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE);
    EXPECT_EQ(accel.RaytracingAccelerationStructure.Location, location);

    auto unknown = srv(3, 1, 2, 3, 4, 5);
    EXPECT_EQ(unknown.ViewDimension, D3D12_SRV_DIMENSION_UNKNOWN);
    EXPECT_EQ(unknown.Format, DXGI_FORMAT_R32_FLOAT);
}

class NativeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.receive())), S_OK);
    }

    zel::com_ptr<ID3D12Resource> upload_resource(const D3D12_RESOURCE_DESC& desc) {
        D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
        zel::com_ptr<ID3D12Resource> resource;
        EXPECT_EQ(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ,
                                                  nullptr, IID_PPV_ARGS(resource.receive())),
                  S_OK);
        return resource;
    }

    zel::com_ptr<ID3D12Device> device;
    platform::scoped_faults faults;
};

D3D12_RESOURCE_DESC texture(D3D12_RESOURCE_DIMENSION dimension, UINT width, UINT height, UINT16 depth_or_array,
                            UINT16 mips, DXGI_FORMAT format) {
    return D3D12_RESOURCE_DESC{dimension, 0, width, height, depth_or_array, mips, format, {1, 0},
                               D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_NONE};
}

// One source record per subresource whose every byte tells its subresource,
// slice and row: (i * 16 + slice) * 16 + row, modulo 256.
struct source_set {
    std::vector<std::vector<std::uint8_t>> bytes;
    std::vector<subresource_data> records;

    source_set(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc, std::uint32_t count) {
        std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(count);
        std::vector<UINT> rows(count);
        std::vector<UINT64> sizes(count);
        device->GetCopyableFootprints(&desc, 0, count, 0, layouts.data(), rows.data(), sizes.data(), nullptr);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t slices = layouts[i].Footprint.Depth;
            const auto row_pitch = static_cast<std::int32_t>(sizes[i]);
            const std::int32_t slice_pitch = row_pitch * static_cast<std::int32_t>(rows[i]);
            std::vector<std::uint8_t> b(static_cast<std::size_t>(slice_pitch) * slices);
            for (std::uint32_t s = 0; s < slices; ++s)
                for (std::uint32_t r = 0; r < rows[i]; ++r)
                    std::memset(b.data() + s * slice_pitch + r * row_pitch, static_cast<int>((i * 16 + s) * 16 + r),
                                static_cast<std::size_t>(row_pitch));
            bytes.push_back(std::move(b));
        }
        for (std::uint32_t i = 0; i < count; ++i)
            records.push_back({bytes[i].data(), static_cast<std::int32_t>(sizes[i]),
                               static_cast<std::int32_t>(sizes[i] * rows[i])});
    }
};

// Every row of every slice of every subresource is where its footprint says.
void expect_laid_out(const std::uint8_t* mapped, const subresource_data_info& info) {
    for (std::uint32_t i = 0; i < info.subresource_count; ++i) {
        const auto& f = info.footprints[i];
        for (std::uint32_t s = 0; s < f.Footprint.Depth; ++s)
            for (std::uint32_t r = 0; r < info.row_counts[i]; ++r) {
                const std::uint8_t* row = mapped + f.Offset + (s * info.row_counts[i] + r) * f.Footprint.RowPitch;
                const auto expected = static_cast<std::uint8_t>((i * 16 + s) * 16 + r);
                ASSERT_EQ(row[0], expected) << "subresource " << i << " slice " << s << " row " << r;
                ASSERT_EQ(row[info.row_sizes[i] - 1], expected) << "subresource " << i << " slice " << s;
            }
    }
}

TEST_F(NativeDeviceTest, CopiesEveryFaceAndMipOfACube) {
    const auto desc = texture(D3D12_RESOURCE_DIMENSION_TEXTURE2D, 32, 32, 6, 6, DXGI_FORMAT_R8G8B8A8_UNORM);
    auto resource = upload_resource(desc);
    source_set source(device.get(), desc, 36);
    const auto info = cpu_copy_texture_data_to_resource(device.get(), resource.get(), desc, source.records.data());
    EXPECT_EQ(info.subresource_count, 36u);
    std::uint8_t* mapped = nullptr;
    ASSERT_EQ(resource->Map(0, nullptr, reinterpret_cast<void**>(&mapped)), S_OK);
    expect_laid_out(mapped, info);
    resource->Unmap(0, nullptr);
}

TEST_F(NativeDeviceTest, CopiesEachMipOfAVolumeWithItsOwnSlices) {
    for (DXGI_FORMAT format : {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_BC3_UNORM}) {
        const auto desc = texture(D3D12_RESOURCE_DIMENSION_TEXTURE3D, 16, 16, 8, 4, format);
        auto resource = upload_resource(desc);
        source_set source(device.get(), desc, 4);
        const auto info = cpu_copy_texture_data_to_resource(device.get(), resource.get(), desc, source.records.data());
        ASSERT_EQ(info.subresource_count, 4u);
        EXPECT_EQ(info.footprints[0].Footprint.Depth, 8u);
        EXPECT_EQ(info.footprints[3].Footprint.Depth, 1u);
        std::uint8_t* mapped = nullptr;
        ASSERT_EQ(resource->Map(0, nullptr, reinterpret_cast<void**>(&mapped)), S_OK);
        expect_laid_out(mapped, info);
        resource->Unmap(0, nullptr);
    }
}

TEST_F(NativeDeviceTest, RefusesMoreSubresourcesThanTheRecordHolds) {
    const auto desc = texture(D3D12_RESOURCE_DIMENSION_TEXTURE2D, 4, 4, 1025, 1, DXGI_FORMAT_R8_UNORM);
    auto info = std::make_unique<subresource_data_info>();
    std::vector<std::uint8_t> mapped(16);
    EXPECT_THROW(copy_subresources_by_footprint(device.get(), desc, nullptr, mapped.data(), *info), dx_error);
}

TEST_F(NativeDeviceTest, AFailedMapNamesTheCall) {
    const auto desc = texture(D3D12_RESOURCE_DIMENSION_TEXTURE2D, 4, 4, 1, 1, DXGI_FORMAT_R8_UNORM);
    auto resource = upload_resource(desc);
    platform::inject_fault("ID3D12Resource::Map", E_OUTOFMEMORY);
    const std::string text = what_of([&] { cpu_copy_texture_data_to_resource(device.get(), resource.get(), desc, nullptr); });
    EXPECT_EQ(text.rfind("File: engine/zel/dx/native_utility\nLine: 876\nFunction: "
                         "zel::graphics::dx::subresource_data_info zel::graphics::dx::cpu_copy_texture_data_to_resource(",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Expression: dest->Map(0, nullptr, reinterpret_cast<void**>(&upload_pointer)): "
                        "DirectX call failed [-2147024882]"),
              std::string::npos)
        << text;
}

TEST_F(NativeDeviceTest, WaitForFenceReturnsAtOnceForAReachedValue) {
    zel::com_ptr<ID3D12Fence> fence;
    ASSERT_EQ(device->CreateFence(5, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(fence.receive())), S_OK);
    // No event is made nor asked for: a pending fault stays pending.
    platform::inject_fault("ID3D12Fence::SetEventOnCompletion", E_FAIL);
    EXPECT_NO_THROW(wait_for_fence(fence.get(), 5));
    EXPECT_NO_THROW(wait_for_fence(fence.get(), 3));
    const std::string text = what_of([&] { wait_for_fence(fence.get(), 6); });
    EXPECT_NE(text.find("Line: 801\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Expression: fence->SetEventOnCompletion(fence_value, event_handle): "
                        "DirectX call failed [-2147467259]"),
              std::string::npos)
        << text;
}

TEST_F(NativeDeviceTest, WaitForFenceBlocksUntilTheValueIsSignalled) {
    zel::com_ptr<ID3D12Fence> fence;
    ASSERT_EQ(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(fence.receive())), S_OK);
    std::thread signaller([&] {
        fence->Signal(1);
        fence->Signal(2);
    });
    wait_for_fence(fence.get(), 2);
    EXPECT_EQ(fence->GetCompletedValue(), 2u);
    signaller.join();
}

}  // namespace
