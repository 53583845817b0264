#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine/faults.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/tests/machines.hpp"

namespace vq_gfx::dxgi {
namespace {

using testing::office_and_studio;

std::vector<std::string> adapter_names(const factory& f) {
    std::vector<std::string> names;
    for (const auto& a : f.adapters()) names.push_back(platform::win32::narrow(a->desc().Description));
    return names;
}

// The text of the std::runtime_error `make` throws; empty when it throws none.
template <class F>
std::string error_of(F make) {
    try {
        make();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(DxgiFactory, OrdersAdaptersByPreferenceWhereTheSystemCan) {
    struct preference_case {
        std::uint32_t system_version;
        std::uint32_t preference;
        std::vector<std::string> order;  // empty: the factory fails
    };
    const std::vector<std::string> enumeration{"Office Graphics", "Studio Graphics"};
    const std::vector<std::string> fastest_first{"Studio Graphics", "Office Graphics"};
    const preference_case cases[] = {
        {6, 2, fastest_first},
        {6, 1, enumeration},
        {6, 0, enumeration},
        {6, 5, enumeration},  // unknown preferences are none
        {5, 0, enumeration},
        {5, 1, {}},
        {4, 2, {}},
        {4, 5, enumeration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.system_version << ", preference " << c.preference);
        auto d = office_and_studio();
        d.dxgi_factory_version = c.system_version;
        platform::scoped_machine machine(d);
        const auto preference = static_cast<gpu_preference>(c.preference);
        if (c.order.empty()) {
            EXPECT_EQ(error_of([&] { factory f(false, preference); }),
                      "GPU preference not supported, may require updating Windows");
            continue;
        }
        factory f(false, preference);
        EXPECT_EQ(adapter_names(f), c.order);
        // LUID 0 means the first adapter of that order.
        EXPECT_EQ(f.adapter_by_luid(0), f.adapters().front().get());
    }
}

TEST(DxgiFactory, FindsAdaptersByTheWholeLuid) {
    platform::scoped_machine machine(office_and_studio());
    factory f(false, gpu_preference::unspecified);
    EXPECT_EQ(f.adapter_by_luid(4660), f.adapters()[0].get());
    EXPECT_EQ(f.adapter_by_luid((1ull << 32) | 0x2000), f.adapters()[1].get());
    // Equal in the low half only, or in the high half only.
    EXPECT_EQ(error_of([&] { f.adapter_by_luid(0x2000); }), "Unknown adapter LUID given!");
    EXPECT_EQ(error_of([&] { f.adapter_by_luid((2ull << 32) | 0x2000); }), "Unknown adapter LUID given!");
    EXPECT_EQ(error_of([&] { f.adapter_by_luid(4660ull | (1ull << 32)); }), "Unknown adapter LUID given!");
}

TEST(DxgiFactory, MachineWithoutAdaptersHasNoFirstAdapter) {
    platform::machine_description d;
    d.adapters.clear();
    platform::scoped_machine machine(d);
    factory f(false, gpu_preference::high_performance);
    EXPECT_TRUE(f.adapters().empty());
    EXPECT_EQ(error_of([&] { f.adapter_by_luid(0); }), "No display adapters found");
    EXPECT_EQ(f.adapters_info().report(), "Windowed tearing : 1\n");
}

TEST(DxgiFactory, SoftwareAdapterIsKeptApartAndMayBeMissing) {
    platform::machine_description d;
    d.adapters[0].dedicated_video_memory = 8ull << 30;
    d.adapters[0].outputs.clear();
    platform::scoped_machine machine(d);
    {
        factory f(false, gpu_preference::unspecified);
        ASSERT_NE(f.warp_adapter(), nullptr);
        EXPECT_EQ(platform::win32::narrow(f.warp_adapter()->desc().Description), "Software Rasterizer Adapter");
        const auto info = f.adapters_info();
        ASSERT_EQ(info.adapters.size(), 1u);
        // One 8 GiB adapter without outputs: two lines, never the software one.
        const std::string report = info.report();
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
        EXPECT_TRUE(report.ends_with(" 8192 MiB\n")) << report;
        EXPECT_EQ(report.find("Software"), std::string::npos);
    }
    platform::scoped_faults faults;
    platform::inject_fault("IDXGIFactory4::EnumWarpAdapter", DXGI_ERROR_UNSUPPORTED);
    factory without(false, gpu_preference::unspecified);
    EXPECT_EQ(without.warp_adapter(), nullptr);
    EXPECT_EQ(without.adapters().size(), 1u);
}

TEST(DxgiFactory, AdaptersWithoutTheVersion3InterfaceAreLeftOut) {
    platform::scoped_machine machine(office_and_studio());
    platform::scoped_faults faults;
    platform::inject_fault("QueryInterface(IDXGIAdapter3)", E_NOINTERFACE);
    factory f(false, gpu_preference::unspecified);
    EXPECT_EQ(adapter_names(f), std::vector<std::string>{"Studio Graphics"});
    EXPECT_NE(f.warp_adapter(), nullptr);
}

TEST(DxgiFactory, SkippingOutputsLeavesAdapterLinesOnly) {
    platform::scoped_machine machine(office_and_studio());
    factory f(true, gpu_preference::unspecified);
    EXPECT_TRUE(f.skip_outputs());
    for (const auto& a : f.adapters()) EXPECT_TRUE(a->outputs().empty());
    EXPECT_EQ(error_of([&] { f.adapter_for_display(testing::hdr_display_id); }),
              "Requested display " + testing::hdr_display_id +
                  " does not exist or is not connected to any adapter");
    EXPECT_EQ(f.adapters_info().report(),
              "Windowed tearing : 1\nOffice Graphics (4660) 512 MiB\nStudio Graphics (4294975488) 12288 MiB\n");
}

TEST(DxgiFactory, TearingNeedsTheVersion5FactoryAndTheSystemsYes) {
    struct tearing_case {
        std::uint32_t version;
        bool system_allows;
        const char* fault;  // a call that fails, or null
        bool expected;
    };
    const tearing_case cases[] = {
        {6, true, nullptr, true},
        {5, true, nullptr, true},
        {6, false, nullptr, false},
        {4, true, nullptr, false},
        {6, true, "IDXGIFactory5::CheckFeatureSupport", false},
        {6, true, "QueryInterface(IDXGIFactory5)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.version << " " << c.system_allows << " " << (c.fault ? c.fault : ""));
        platform::machine_description d;
        d.dxgi_factory_version = c.version;
        d.tearing_support = c.system_allows;
        platform::scoped_machine machine(d);
        platform::scoped_faults faults;
        factory f(false, gpu_preference::unspecified);
        if (c.fault) platform::inject_fault(c.fault, E_FAIL);
        EXPECT_EQ(f.supports_tearing(), c.expected);
        EXPECT_EQ(f.adapters_info().supports_windowed_tearing, c.fault ? true : c.expected);
    }
}

TEST(DxgiFactory, FailedCallsAreReportedWithTheCallAndTheResult) {
    struct failure_case {
        const char* fault;
        HRESULT result;
        std::vector<std::string> parts;  // in this order in the report
    };
    const failure_case cases[] = {
        {"CreateDXGIFactory2",
         E_FAIL,
         {"File: sdk/vq_gfx_project/vq_gfx/dxgi/factory.cpp\n", "Function: CreateDXGIFactory2\n",
          "Expression: CreateDXGIFactory2(0, IID_PPV_ARGS(native.receive()))\n", "(0x80004005)\n"}},
        {"IDXGIAdapter1::GetDesc1",
         DXGI_ERROR_DEVICE_REMOVED,
         {"Function: IDXGIAdapter1::GetDesc1\n", "Expression: m_native->GetDesc1(&m_native_desc)\n",
          "(0x887a0005)\n"}},
        {"IDXGIAdapter::EnumOutputs",
         E_OUTOFMEMORY,
         {"Function: void vq_gfx::dxgi::adapter::pimpl::enum_outputs()\n", "Expression: result\n", "(0x8007000e)\n\n",
          "Message: IDXGIAdapter1::EnumOutputs\n"}},
        {"QueryInterface(IDXGIOutput6)",
         E_NOINTERFACE,
         {"Function: IDXGIOutput6\n",
          "Expression: native_output->QueryInterface( IID_PPV_ARGS(native_output_interface.receive()))\n"}},
        {"IDXGIOutput6::GetDesc1", E_FAIL, {"Function: IDXGIOutput6::GetDesc1\n"}},
        {"GetMonitorInfoW", 0, {"GetMonitorInfo() failed."}},
        {"IDXGIOutput::GetDisplayModeList",
         DXGI_ERROR_INVALID_CALL,
         {"Function: IDXGIOutput::GetDisplayModeList\n", "Expression: result\n", "(0x887a0001)\n"}},
        {"IDXGIOutput1::GetDisplayModeList1",
         E_FAIL,
         {"Function: IDXGIOutput::GetDisplayModeList1\n",
          "Expression: m_native->GetDisplayModeList1(format, flags, &count, &modes[0])\n"}},
    };
    platform::scoped_machine machine(office_and_studio());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::scoped_faults faults;
        platform::inject_fault(c.fault, c.result);
        const std::string report = error_of([] { factory f(false, gpu_preference::unspecified); });
        std::size_t at = 0;
        for (const auto& part : c.parts) {
            at = report.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << " in\n" << report;
        }
    }
    // Modes a display cannot give now are skipped, not failed.
    platform::scoped_faults faults;
    platform::inject_fault("IDXGIOutput::GetDisplayModeList", DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, -1);
    factory f(false, gpu_preference::unspecified);
    EXPECT_TRUE(f.adapters()[0]->outputs()[0]->mode_lists().empty());
    EXPECT_FALSE(f.adapters()[0]->outputs()[0]->info().supports_fullscreen);
}

TEST(DxgiFactory, OutputEnumerationEndsAtTheResultsThatMeanNoMore) {
    platform::scoped_machine machine(office_and_studio());
    for (HRESULT end : {DXGI_ERROR_NOT_FOUND, S_FALSE, DXGI_ERROR_NOT_CURRENTLY_AVAILABLE}) {
        SCOPED_TRACE(end);
        platform::scoped_faults faults;
        platform::inject_fault("IDXGIAdapter::EnumOutputs", end);
        factory f(false, gpu_preference::unspecified);
        EXPECT_TRUE(f.adapters()[0]->outputs().empty());
        EXPECT_EQ(f.adapters()[1]->outputs().size(), 1u);
    }
}

TEST(DxgiFactory, WindowAssociationFailuresAreReported) {
    factory f(false, gpu_preference::unspecified);
    f.make_window_association(nullptr, DXGI_MWA_NO_ALT_ENTER);
    platform::scoped_faults faults;
    platform::inject_fault("IDXGIFactory1::MakeWindowAssociation", E_INVALIDARG);
    const std::string report = error_of([&] { f.make_window_association(nullptr, DXGI_MWA_NO_ALT_ENTER); });
    EXPECT_NE(report.find("Function: IDXGIFactory1::MakeWindowAssociation\nExpression: "
                          "m_impl->native->MakeWindowAssociation(window_handle, flags)\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(with_adapter_report(f, "No such display"),
              "No such display\nAdapter info:\n" + f.adapters_info().report());
}

}  // namespace
}  // namespace vq_gfx::dxgi
