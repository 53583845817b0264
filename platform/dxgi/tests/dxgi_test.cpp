#include <gtest/gtest.h>

#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

platform::machine_description two_adapters() {
    platform::machine_description d;
    auto second = platform::default_adapter();
    second.name = "Second";
    second.luid_low = 77;
    second.luid_high = 1;
    second.outputs.clear();
    d.adapters.push_back(second);
    return d;
}

TEST(DxgiFactory, EnumeratesTheDescribedAdaptersInOrder) {
    platform::scoped_machine machine(two_adapters());
    released<IDXGIFactory4> factory;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    released<IDXGIAdapter1> first, second, third;
    ASSERT_EQ(factory.p->EnumAdapters1(0, first.out()), S_OK);
    ASSERT_EQ(factory.p->EnumAdapters1(1, second.out()), S_OK);
    EXPECT_EQ(factory.p->EnumAdapters1(2, third.out()), DXGI_ERROR_NOT_FOUND);
    EXPECT_EQ(third.p, nullptr);

    DXGI_ADAPTER_DESC1 desc{};
    ASSERT_EQ(second.p->GetDesc1(&desc), S_OK);
    EXPECT_EQ(std::wstring(desc.Description), L"Second");
    EXPECT_EQ(desc.AdapterLuid.LowPart, 77u);
    EXPECT_EQ(desc.AdapterLuid.HighPart, 1);
    ASSERT_EQ(first.p->GetDesc1(&desc), S_OK);
    EXPECT_NE(desc.AdapterLuid.LowPart, 0u);  // undescribed LUIDs are never 0

    released<IDXGIAdapter3> by_luid;
    EXPECT_EQ(factory.p->EnumAdapterByLuid(LUID{77, 1}, IID_PPV_ARGS(by_luid.out())), S_OK);
    EXPECT_EQ(platform::dxgi::description_of(by_luid.p)->name, "Second");
    released<IDXGIAdapter3> none;
    EXPECT_EQ(factory.p->EnumAdapterByLuid(LUID{78, 1}, IID_PPV_ARGS(none.out())), DXGI_ERROR_NOT_FOUND);
}

TEST(DxgiFactory, KeepsTheMachineAsItWasWhenCreated) {
    released<IDXGIFactory1> factory;
    {
        platform::scoped_machine machine(two_adapters());
        ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    }
    released<IDXGIAdapter1> second;
    EXPECT_EQ(factory.p->EnumAdapters1(1, second.out()), S_OK);
}

TEST(DxgiAdapter, ListsOnlyAttachedOutputs) {
    platform::machine_description d;
    auto detached = platform::default_output();
    detached.attached = false;
    d.adapters[0].outputs.insert(d.adapters[0].outputs.begin(), detached);
    platform::scoped_machine machine(d);
    released<IDXGIFactory1> factory;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    released<IDXGIAdapter1> adapter;
    ASSERT_EQ(factory.p->EnumAdapters1(0, adapter.out()), S_OK);
    released<IDXGIOutput> output, missing;
    ASSERT_EQ(adapter.p->EnumOutputs(0, output.out()), S_OK);
    EXPECT_EQ(adapter.p->EnumOutputs(1, missing.out()), DXGI_ERROR_NOT_FOUND);
    DXGI_OUTPUT_DESC desc{};
    ASSERT_EQ(output.p->GetDesc(&desc), S_OK);
    EXPECT_EQ(std::wstring(desc.DeviceName), L"\\\\.\\DISPLAY2");
    EXPECT_TRUE(desc.AttachedToDesktop);
    EXPECT_EQ(desc.Rotation, DXGI_MODE_ROTATION_IDENTITY);
    EXPECT_NE(desc.Monitor, nullptr);
}

TEST(DxgiOutput, ModeListsFollowTheFormatAndEnumerationFlags) {
    platform::machine_description d;
    auto& modes = d.adapters[0].outputs[0].modes;
    modes.clear();
    platform::display_mode_description m;  // 1920x1080 60 Hz progressive, unscaled
    modes.push_back(m);
    m.scanline_ordering = 2;
    modes.push_back(m);
    m.scanline_ordering = 1;
    m.scaling = 2;
    modes.push_back(m);
    m.scaling = 0;
    m.stereo = true;
    modes.push_back(m);
    m.stereo = false;
    m.format = 87;
    modes.push_back(m);
    platform::scoped_machine machine(d);

    released<IDXGIFactory1> factory;
    released<IDXGIAdapter1> adapter;
    released<IDXGIOutput> output;
    released<IDXGIOutput1> output1;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    ASSERT_EQ(factory.p->EnumAdapters1(0, adapter.out()), S_OK);
    ASSERT_EQ(adapter.p->EnumOutputs(0, output.out()), S_OK);
    ASSERT_EQ(output.p->QueryInterface(IID_PPV_ARGS(output1.out())), S_OK);

    struct expectation {
        UINT flags;
        UINT count;
    };
    for (auto [flags, count] : std::vector<expectation>{{0, 1},
                                                        {DXGI_ENUM_MODES_INTERLACED, 2},
                                                        {DXGI_ENUM_MODES_SCALING, 2},
                                                        {DXGI_ENUM_MODES_STEREO, 2},
                                                        {DXGI_ENUM_MODES_INTERLACED | DXGI_ENUM_MODES_SCALING, 3}}) {
        UINT n = 0;
        ASSERT_EQ(output1.p->GetDisplayModeList1(DXGI_FORMAT_R8G8B8A8_UNORM, flags, &n, nullptr), S_OK);
        EXPECT_EQ(n, count) << "flags " << flags;
    }
    UINT n = 0;
    ASSERT_EQ(output1.p->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 7, &n, nullptr), S_OK);
    EXPECT_EQ(n, 3u);  // the older list has no stereo modes
    ASSERT_EQ(output1.p->GetDisplayModeList(DXGI_FORMAT_R16G16B16A16_FLOAT, 3, &n, nullptr), S_OK);
    EXPECT_EQ(n, 0u);

    DXGI_MODE_DESC1 one[1]{};
    n = 1;
    EXPECT_EQ(output1.p->GetDisplayModeList1(DXGI_FORMAT_R8G8B8A8_UNORM, 3, &n, one), DXGI_ERROR_MORE_DATA);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(one[0].Width, 1920u);
    EXPECT_EQ(one[0].RefreshRate.Numerator, 60u);
    EXPECT_EQ(output1.p->GetDisplayModeList1(DXGI_FORMAT_R8G8B8A8_UNORM, 3, nullptr, one), DXGI_ERROR_INVALID_CALL);
}

TEST(DxgiObjects, QueriesCountReferencesAndTakeFaults) {
    platform::scoped_faults faults;
    released<IDXGIFactory1> factory;
    released<IDXGIAdapter1> adapter;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.out())), S_OK);
    ASSERT_EQ(factory.p->EnumAdapters1(0, adapter.out()), S_OK);
    IDXGIAdapter3* adapter3 = nullptr;
    ASSERT_EQ(adapter.p->QueryInterface(IID_PPV_ARGS(&adapter3)), S_OK);
    EXPECT_EQ(adapter3->AddRef(), 4u);  // the factory's, `adapter`, `adapter3` and this one
    adapter3->Release();
    adapter3->Release();
    IDXGIOutput1* wrong = nullptr;
    EXPECT_EQ(adapter.p->QueryInterface(IID_PPV_ARGS(&wrong)), E_NOINTERFACE);

    released<IDXGIOutput> output;
    ASSERT_EQ(adapter.p->EnumOutputs(0, output.out()), S_OK);
    platform::inject_fault("QueryInterface(IDXGIOutput1)", E_NOINTERFACE);
    IDXGIOutput1* output1 = nullptr;
    EXPECT_EQ(output.p->QueryInterface(IID_PPV_ARGS(&output1)), E_NOINTERFACE);
    EXPECT_EQ(output1, nullptr);

    platform::inject_fault("CreateDXGIFactory2", E_FAIL);
    released<IDXGIFactory1> failed;
    EXPECT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(failed.out())), E_FAIL);
    platform::inject_fault("IDXGIAdapter1::GetDesc1", DXGI_ERROR_DEVICE_REMOVED);
    DXGI_ADAPTER_DESC1 desc{};
    EXPECT_EQ(adapter.p->GetDesc1(&desc), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(adapter.p->GetDesc1(&desc), S_OK);
}

}  // namespace
