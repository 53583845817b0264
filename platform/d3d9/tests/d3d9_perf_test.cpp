#include <gtest/gtest.h>

#include "platform/d3d9/d3d9.hpp"
#include "platform/machine/machine.hpp"

namespace {

using begin_event_call = int (*)(D3DCOLOR, LPCWSTR);
using end_event_call = int (*)();
using set_marker_call = void (*)(D3DCOLOR, LPCWSTR);

TEST(D3D9PerfMarkers, LoadedByNameAndTraced) {
    platform::d3d9::scoped_perf_trace trace;
    const auto attempts = platform::d3d9::load_attempts();
    const HMODULE module = LoadLibraryA("D3D9.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(platform::d3d9::load_attempts(), attempts + 1);
    auto begin = reinterpret_cast<begin_event_call>(GetProcAddress(module, "D3DPERF_BeginEvent"));
    auto end = reinterpret_cast<end_event_call>(GetProcAddress(module, "D3DPERF_EndEvent"));
    auto marker = reinterpret_cast<set_marker_call>(GetProcAddress(module, "D3DPERF_SetMarker"));
    ASSERT_TRUE(begin && end && marker);
    EXPECT_EQ(GetProcAddress(module, "Direct3DCreate9"), nullptr);
    EXPECT_EQ(begin(0xFFFFFFFF, L"shadows"), 1);
    marker(0xFF00FF00, L"cascade");
    EXPECT_EQ(end(), 0);
    EXPECT_EQ(end(), -1) << "an end without a begin";
    EXPECT_EQ(platform::d3d9::perf_trace(),
              (std::vector<std::string>{"D3DPERF_BeginEvent(0xffffffff, shadows)",
                                        "D3DPERF_SetMarker(0xff00ff00, cascade)", "D3DPERF_EndEvent()",
                                        "D3DPERF_EndEvent()"}));
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(D3D9PerfMarkers, MachineWithoutTheRuntimeCannotLoadIt) {
    platform::machine_description description;
    description.d3d9_runtime = false;
    platform::scoped_machine machine(description);
    const auto attempts = platform::d3d9::load_attempts();
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("d3d9.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(platform::d3d9::load_attempts(), attempts + 1);
}

}  // namespace
