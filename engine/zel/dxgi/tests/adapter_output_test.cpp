#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/dxgi/adapter.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::dxgi;

// The adapters of the current machine description, as the factory finds
// them.
std::vector<std::shared_ptr<adapter>> enumerate() {
    zel::com_ptr<IDXGIFactory1> factory;
    EXPECT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.receive())), S_OK);
    std::vector<std::shared_ptr<adapter>> list;
    for (UINT i = 0;; ++i) {
        zel::com_ptr<IDXGIAdapter1> a1;
        if (factory->EnumAdapters1(i, a1.receive()) != S_OK) break;
        zel::com_ptr<IDXGIAdapter3> a3;
        EXPECT_EQ(a1->QueryInterface(IID_PPV_ARGS(a3.receive())), S_OK);
        list.push_back(std::make_shared<adapter>(a3.get()));
    }
    return list;
}

platform::display_mode_description described(std::uint32_t w, std::uint32_t h, std::uint32_t num, std::uint32_t den,
                                             std::uint32_t scaling = 1) {
    platform::display_mode_description m;
    m.width = w;
    m.height = h;
    m.refresh_numerator = num;
    m.refresh_denominator = den;
    m.scaling = scaling;
    return m;
}

// Two adapters: a named one with a 2560x1440 monitor offering three modes,
// and one without outputs.
platform::machine_description two_adapters() {
    platform::machine_description d;
    auto& first = d.adapters[0];
    first.name = "Näyttö GPU";
    first.luid_low = 42;
    auto& o = first.outputs[0];
    o.monitor_device_id = "\\\\?\\DISPLAY#ABC#1";
    o.desktop = {2560, 1440, 0, 0};  // given right-to-left
    o.work_area = {0, 40, 2560, 1440};
    o.current_mode = described(2560, 1440, 144, 1);
    o.modes = {described(1920, 1080, 60000, 1001), described(1920, 1080, 60, 1), described(2560, 1440, 60, 1)};
    auto second = platform::default_adapter();
    second.outputs.clear();
    d.adapters.push_back(second);
    return d;
}

TEST(DxgiAdapter, ReadsDescriptionsOutputsAndModes) {
    platform::scoped_machine machine(two_adapters());
    const auto adapters = enumerate();
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0]->name(), "Näyttö GPU");
    EXPECT_EQ(adapters[0]->description().AdapterLuid.LowPart, 42u);
    EXPECT_NE(adapters[0]->native(), nullptr);
    ASSERT_EQ(adapters[0]->outputs().size(), 1u);
    EXPECT_TRUE(adapters[1]->outputs().empty());

    const auto& out = *adapters[0]->outputs()[0];
    EXPECT_EQ(out.device_id(), "\\\\?\\DISPLAY#ABC#1");
    EXPECT_EQ(out.monitor_size(), std::make_pair(2560u, 1440u));
    EXPECT_EQ(out.monitor_origin(), std::make_pair(2560, 1440));
    EXPECT_EQ(out.work_area_origin(), std::make_pair(0, 40));
    EXPECT_STREQ(out.monitor_info().szDevice, "\\\\.\\DISPLAY1");
    EXPECT_EQ(out.current_refresh_rate().Numerator, 144u);
    EXPECT_EQ(out.current_refresh_rate().Denominator, 1u);
    ASSERT_EQ(out.display_mode_lists().size(), 1u);
    EXPECT_EQ(out.display_mode_lists()[0].format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(out.display_mode_lists()[0].modes.size(), 3u);
    EXPECT_EQ(out.display_mode_lists()[0].modes[0].refresh_rate.Numerator, 60000u);  // listing order kept
}

TEST(DxgiOutput, FindsTheModeForAFullScreenWindow) {
    platform::scoped_machine machine(two_adapters());
    const auto adapters = enumerate();
    const auto& out = *adapters[0]->outputs()[0];
    auto request = [](std::uint32_t w, std::uint32_t h, UINT num, UINT den) {
        return display_mode(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, false, {num, den}, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                            DXGI_MODE_SCALING_CENTERED);
    };
    auto found = out.find_display_mode(request(1920, 1080, 60, 1));
    EXPECT_EQ(found->width, 1920u);
    EXPECT_EQ(found->refresh_rate.Numerator, 60u);
    found = out.find_display_mode(request(1920, 1080, 0, 0));
    EXPECT_EQ(found->refresh_rate.Numerator, 60u);  // 60 beats 59.94
    found = out.find_display_mode(request(2560, 1440, 60, 1));
    EXPECT_EQ(found->width, 2560u);

    auto missing = request(1920, 1080, 60, 1);
    missing.format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    try {
        out.find_display_mode(missing);
        FAIL() << "no error";
    } catch (const dxgi_error& e) {
        EXPECT_STREQ(e.what(), "Display mode list not found for given format");
    }
}

TEST(DxgiOutput, AnUnknownDisplayRunsAtSixtyHertz) {
    platform::scoped_faults faults;
    const auto adapters = enumerate();
    platform::inject_fault("EnumDisplaySettingsA", 0);
    const auto rate = adapters[0]->outputs()[0]->current_refresh_rate();
    EXPECT_EQ(rate.Numerator, 60u);
    EXPECT_EQ(rate.Denominator, 1u);
}

TEST(DxgiAdapter, FailuresNameTheirCall) {
    struct row {
        const char* fault;
        std::int64_t result;
        const char* message;
    };
    for (const auto& r : std::vector<row>{
             {"IDXGIAdapter1::GetDesc1", DXGI_ERROR_DEVICE_REMOVED, "DXGI call IDXGIAdapter1::GetDesc1 failed [0X887A0005]"},
             {"IDXGIAdapter::EnumOutputs", E_FAIL, "DXGI call IDXGIAdapter::EnumOutputs failed [0X80004005]"},
             {"QueryInterface(IDXGIOutput1)", E_NOINTERFACE, "DXGI call IDXGIOutput1 failed [0X80004002]"},
             {"IDXGIOutput::GetDesc", DXGI_ERROR_INVALID_CALL, "DXGI call IDXGIOutput::GetDesc failed [0X887A0001]"},
             {"GetMonitorInfoA", 0, "GetMonitorInfo() failed."},
             {"EnumDisplayDevicesA", 0, "EnumDisplayDevicesA() failed."},
             {"IDXGIOutput::GetDisplayModeList", E_FAIL, "DXGI call IDXGIOutput::GetDisplayModeList failed [0X80004005]"},
             {"IDXGIOutput1::GetDisplayModeList1", E_FAIL,
              "DXGI call IDXGIOutput::GetDisplayModeList failed [0X80004005]"},
         }) {
        zel::com_ptr<IDXGIFactory1> factory;
        ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(factory.receive())), S_OK);
        zel::com_ptr<IDXGIAdapter1> a1;
        ASSERT_EQ(factory->EnumAdapters1(0, a1.receive()), S_OK);
        zel::com_ptr<IDXGIAdapter3> a3;
        ASSERT_EQ(a1->QueryInterface(IID_PPV_ARGS(a3.receive())), S_OK);
        platform::scoped_faults faults;
        platform::inject_fault(r.fault, r.result);
        try {
            adapter made(a3.get());
            ADD_FAILURE() << "no error for " << r.fault;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), r.message) << r.fault;
        }
    }
}

TEST(DxgiErrors, FunctionErrorsShowTheResultInUpperCaseHexadecimal) {
    EXPECT_STREQ(function_error(static_cast<HRESULT>(0x887A0001), "CreateDXGIFactory2").what(),
                 "DXGI call CreateDXGIFactory2 failed [0X887A0001]");
    EXPECT_STREQ(function_error(S_FALSE, "IDXGISwapChain::Present").what(), "DXGI call IDXGISwapChain::Present failed [0X1]");
    EXPECT_STREQ(dxgi_error(std::string("GPU crash point unknown")).what(), "GPU crash point unknown");
}

}  // namespace
