#include <gtest/gtest.h>

#include "platform/dxgi/dxgi.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

TEST(DXGIFactory, HandsOutTheSoftwareAdapterWithALuidOfItsOwn) {
    released<IDXGIFactory4> factory;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    released<IDXGIAdapter3> warp;
    ASSERT_EQ(factory.p->EnumWarpAdapter(IID_PPV_ARGS(warp.out())), S_OK);
    DXGI_ADAPTER_DESC1 warp_desc{}, first_desc{};
    ASSERT_EQ(warp.p->GetDesc1(&warp_desc), S_OK);
    EXPECT_EQ(warp_desc.Flags, DXGI_ADAPTER_FLAG_SOFTWARE);
    released<IDXGIAdapter1> first;
    ASSERT_EQ(factory.p->EnumAdapters1(0, first.out()), S_OK);
    ASSERT_EQ(first.p->GetDesc1(&first_desc), S_OK);
    EXPECT_NE(warp_desc.AdapterLuid.LowPart, first_desc.AdapterLuid.LowPart);
    released<IDXGIOutput> output;
    EXPECT_EQ(warp.p->EnumOutputs(0, output.out()), DXGI_ERROR_NOT_FOUND);
}

TEST(DXGIAdapter, VideoMemoryBudgetsComeFromTheDescription) {
    platform::machine_description machine;
    machine.adapters[0].dedicated_video_memory = 3ull << 30;
    machine.adapters[0].shared_system_memory = 1ull << 30;
    platform::scoped_machine scope(machine);
    released<IDXGIFactory4> factory;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    released<IDXGIAdapter1> adapter1;
    ASSERT_EQ(factory.p->EnumAdapters1(0, adapter1.out()), S_OK);
    released<IDXGIAdapter3> adapter;
    ASSERT_EQ(adapter1.p->QueryInterface(IID_PPV_ARGS(adapter.out())), S_OK);

    DXGI_QUERY_VIDEO_MEMORY_INFO local{}, non_local{};
    ASSERT_EQ(adapter.p->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &local), S_OK);
    ASSERT_EQ(adapter.p->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL, &non_local), S_OK);
    EXPECT_EQ(local.Budget, 3ull << 30);
    EXPECT_EQ(non_local.Budget, 1ull << 30);
    EXPECT_EQ(adapter.p->QueryVideoMemoryInfo(1, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &local), E_INVALIDARG);

    platform::scoped_faults faults;
    platform::inject_fault("IDXGIAdapter3::QueryVideoMemoryInfo", DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(adapter.p->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &local), DXGI_ERROR_DEVICE_REMOVED);
}

}  // namespace
