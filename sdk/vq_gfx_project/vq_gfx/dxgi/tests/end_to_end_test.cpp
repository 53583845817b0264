// The program's view of a machine with two adapters, one driving an HDR
// monitor: the adapter report it prints and stores, and the adapter that
// presents on the display its window was placed on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/tests/machines.hpp"
#include "sdk/vq_platform/display_placement.hpp"

namespace vq_gfx::dxgi {
namespace {

std::string golden(const char* name) {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/sdk/vq_gfx_project/vq_gfx/dxgi/tests/data/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DxgiEndToEnd, ReportAndDisplayAdapterOfTwoAdaptersWithAnHdrMonitor) {
    platform::scoped_machine machine(testing::office_and_studio());
    factory f(false, gpu_preference::unspecified);

    const auto info = f.adapters_info();
    const std::string expected = golden("office_and_studio_report.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(info.report(), expected);

    // The window's display search and the outputs name the HDR monitor with
    // the same text, so its id leads to the adapter that drives it.
    vq_platform::display_placement placement;
    ASSERT_TRUE(vq_platform::find_display(testing::hdr_display_id, placement));
    EXPECT_EQ(placement.x, 1920);
    EXPECT_EQ(placement.width, 2560);
    const adapter* presenting = f.adapter_for_display(placement.display_id);
    EXPECT_EQ(presenting, f.adapters().at(1).get());
    EXPECT_EQ(presenting->luid(), (1ull << 32) | 0x2000);
    EXPECT_EQ(with_adapter_report(f, "Display chosen"), "Display chosen\nAdapter info:\n" + expected);
}

}  // namespace
}  // namespace vq_gfx::dxgi
