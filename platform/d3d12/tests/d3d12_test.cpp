#include <gtest/gtest.h>

#include <thread>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

platform::machine_description with_features(std::int32_t level, std::int32_t cross_node_tier, std::uint32_t nodes) {
    platform::machine_description d;
    d.adapters[0].features.max_feature_level = level;
    d.adapters[0].features.cross_node_sharing_tier = cross_node_tier;
    d.adapters[0].features.tile_based_renderer = true;
    d.adapters[0].node_count = nodes;
    return d;
}

TEST(D3D12Device, IsCreatedOnTheDescribedAdapterWhenItReachesTheMinimumLevel) {
    platform::scoped_machine machine(with_features(D3D_FEATURE_LEVEL_11_1, 0, 2));
    released<ID3D12Device5> device;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
    EXPECT_EQ(device.p->GetNodeCount(), 2u);
    released<ID3D12Device5> too_high;
    EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(too_high.out())),
              DXGI_ERROR_UNSUPPORTED);

    released<IDXGIFactory1> factory;
    released<IDXGIAdapter1> adapter;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    ASSERT_EQ(factory.p->EnumAdapters1(0, adapter.out()), S_OK);
    released<ID3D12Device> on_adapter;
    EXPECT_EQ(D3D12CreateDevice(adapter.p, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(on_adapter.out())), S_OK);
    // Not a stand-in adapter.
    EXPECT_EQ(D3D12CreateDevice(device.p, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(on_adapter.out())), E_INVALIDARG);
}

TEST(D3D12Device, FeatureQueriesAnswerFromTheDescription) {
    platform::scoped_machine machine(with_features(D3D_FEATURE_LEVEL_12_0, 3, 1));
    released<ID3D12Device> device;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);

    const D3D_FEATURE_LEVEL requested[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_12_1, D3D_FEATURE_LEVEL_12_0};
    D3D12_FEATURE_DATA_FEATURE_LEVELS levels{3, requested, {}};
    ASSERT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS, &levels, sizeof levels), S_OK);
    EXPECT_EQ(levels.MaxSupportedFeatureLevel, D3D_FEATURE_LEVEL_12_0);

    D3D12_FEATURE_DATA_D3D12_OPTIONS options{};
    ASSERT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, sizeof options), S_OK);
    EXPECT_EQ(options.CrossNodeSharingTier, D3D12_CROSS_NODE_SHARING_TIER_2);
    EXPECT_TRUE(options.TypedUAVLoadAdditionalFormats);

    D3D12_FEATURE_DATA_ARCHITECTURE architecture{};
    ASSERT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &architecture, sizeof architecture), S_OK);
    EXPECT_TRUE(architecture.TileBasedRenderer);
    architecture.NodeIndex = 1;  // one node only
    EXPECT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &architecture, sizeof architecture),
              E_INVALIDARG);
    EXPECT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, 8), E_INVALIDARG);

    platform::scoped_faults faults;
    platform::inject_fault("ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS)", E_FAIL);
    EXPECT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS, &levels, sizeof levels), S_OK);
    EXPECT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, sizeof options), E_FAIL);
}

D3D12_RESOURCE_DESC texture(D3D12_RESOURCE_DIMENSION dimension, UINT64 width, UINT height, UINT16 depth_or_array,
                            UINT16 mips, DXGI_FORMAT format) {
    return D3D12_RESOURCE_DESC{dimension, 0, width, height, depth_or_array, mips, format, {1, 0},
                               D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_NONE};
}

TEST(D3D12Device, CopyableFootprintsAlignRowsAndPlacementsAndCountBlocks) {
    released<ID3D12Device> device;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);

    const auto bc1 = texture(D3D12_RESOURCE_DIMENSION_TEXTURE2D, 100, 60, 1, 2, DXGI_FORMAT_BC1_UNORM);
    // Room for the three subresources asked for at the end.
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layouts[3];
    UINT rows[3];
    UINT64 row_sizes[3], total = 0;
    device.p->GetCopyableFootprints(&bc1, 0, 2, 0, layouts, rows, row_sizes, &total);
    EXPECT_EQ(layouts[0].Offset, 0u);
    EXPECT_EQ(layouts[0].Footprint.Width, 100u);
    EXPECT_EQ(rows[0], 15u);
    EXPECT_EQ(row_sizes[0], 25u * 8);
    EXPECT_EQ(layouts[0].Footprint.RowPitch, 256u);
    EXPECT_EQ(layouts[1].Offset, 15u * 256 / 512 * 512 + 512);  // 3840 rounded up to 4096
    EXPECT_EQ(layouts[1].Footprint.Width, 52u);                 // 50 rounded up to whole blocks
    EXPECT_EQ(rows[1], 8u);

    const auto volume = texture(D3D12_RESOURCE_DIMENSION_TEXTURE3D, 16, 16, 8, 2, DXGI_FORMAT_R8G8B8A8_UNORM);
    device.p->GetCopyableFootprints(&volume, 0, 2, 0, layouts, rows, row_sizes, &total);
    EXPECT_EQ(layouts[0].Footprint.Depth, 8u);
    EXPECT_EQ(layouts[1].Footprint.Depth, 4u);
    EXPECT_EQ(total, layouts[1].Offset + 256u * 8 * 4);

    // More subresources than the texture has: everything reads as all ones.
    device.p->GetCopyableFootprints(&volume, 0, 3, 0, layouts, rows, row_sizes, &total);
    EXPECT_EQ(total, ~UINT64{0});
}

TEST(D3D12Resource, UploadResourcesMapToZeroedBytesOthersDoNot) {
    released<ID3D12Device> device;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
    const auto desc = texture(D3D12_RESOURCE_DIMENSION_TEXTURE2D, 4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D12_HEAP_PROPERTIES upload{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
    released<ID3D12Resource> resource;
    ASSERT_EQ(device.p->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ,
                                                nullptr, IID_PPV_ARGS(resource.out())),
              S_OK);
    unsigned char* bytes = nullptr;
    ASSERT_EQ(resource.p->Map(0, nullptr, reinterpret_cast<void**>(&bytes)), S_OK);
    EXPECT_EQ(bytes[0], 0);
    bytes[3 * 256 + 15] = 7;  // last byte of the last row
    resource.p->Unmap(0, nullptr);
    EXPECT_EQ(resource.p->GetDesc().Width, 4u);

    D3D12_HEAP_PROPERTIES device_memory = upload;
    device_memory.Type = D3D12_HEAP_TYPE_DEFAULT;
    released<ID3D12Resource> local;
    ASSERT_EQ(device.p->CreateCommittedResource(&device_memory, D3D12_HEAP_FLAG_NONE, &desc,
                                                D3D12_RESOURCE_STATE_COMMON, nullptr, IID_PPV_ARGS(local.out())),
              S_OK);
    void* none = nullptr;
    EXPECT_EQ(local.p->Map(0, nullptr, &none), E_INVALIDARG);
    EXPECT_NE(local.p->GetGPUVirtualAddress(), resource.p->GetGPUVirtualAddress());
}

TEST(D3D12Fence, SignalsEventsWhenItsValueIsReached) {
    released<ID3D12Device> device;
    released<ID3D12Fence> fence;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
    ASSERT_EQ(device.p->CreateFence(3, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(fence.out())), S_OK);
    EXPECT_EQ(fence.p->GetCompletedValue(), 3u);

    HANDLE event = CreateEventExA(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    ASSERT_EQ(fence.p->SetEventOnCompletion(3, event), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // already reached
    ASSERT_EQ(fence.p->SetEventOnCompletion(5, event), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    fence.p->Signal(4);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    fence.p->Signal(5);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);

    // Without an event the call waits for the value itself.
    std::thread signaller([&] { fence.p->Signal(9); });
    EXPECT_EQ(fence.p->SetEventOnCompletion(9, nullptr), S_OK);
    EXPECT_EQ(fence.p->GetCompletedValue(), 9u);
    signaller.join();
}

}  // namespace
