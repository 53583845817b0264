#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/dxgi/dxgi_errors.hpp"
#include "engine_d3d11/dxgi/factory.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::dxgi;

platform::display_mode_description described(std::uint32_t w, std::uint32_t h, std::uint32_t num = 60,
                                             std::uint32_t den = 1, std::uint32_t format = 28) {
    platform::display_mode_description m;
    m.width = w;
    m.height = h;
    m.refresh_numerator = num;
    m.refresh_denominator = den;
    m.format = format;
    m.scanline_ordering = 1;
    m.scaling = 0;
    return m;
}

DXGI_MODE_DESC wanted(UINT w, UINT h, UINT num, UINT den, DXGI_MODE_SCALING scaling = DXGI_MODE_SCALING_UNSPECIFIED) {
    DXGI_MODE_DESC m{};
    m.Width = w;
    m.Height = h;
    m.RefreshRate = {num, den};
    m.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    m.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
    m.Scaling = scaling;
    return m;
}

// The first output of a machine whose one monitor offers `modes`.
class OutputModes : public ::testing::Test {
protected:
    void describe(std::vector<platform::display_mode_description> modes) {
        platform::machine_description d;
        d.adapters[0].outputs[0].modes = std::move(modes);
        machine_.emplace(d);
        factory_.emplace();
    }
    const output& first_output() const { return *factory_->adapters().at(0)->outputs().at(0); }

    std::string closest(const DXGI_MODE_DESC& w) const {
        const auto m = first_output().closest_display_mode(w)->desc;
        return std::to_string(m.Width) + "x" + std::to_string(m.Height) + "@" + std::to_string(m.RefreshRate.Numerator) +
               "/" + std::to_string(m.RefreshRate.Denominator);
    }

private:
    std::optional<platform::scoped_machine> machine_;
    std::optional<factory> factory_;
};

TEST_F(OutputModes, ClosestModeGoesByFitAspectAreaThenRefresh) {
    describe({described(1280, 720), described(1920, 1080, 60000, 1001), described(1920, 1080, 60, 1),
              described(2560, 1440)});
    EXPECT_EQ(closest(wanted(1920, 1080, 60, 1)), "1920x1080@60/1");
    EXPECT_EQ(closest(wanted(1920, 1080, 5994, 100)), "1920x1080@60000/1001");

    describe({described(1280, 720), described(1680, 1050)});
    // Neither fits 1920x1080: the aspect decides.
    EXPECT_EQ(closest(wanted(1920, 1080, 60, 1)), "1280x720@60/1");

    describe({described(1920, 1080, 60, 1), described(1920, 1080, 144, 1), described(1920, 1080, 75, 1)});
    EXPECT_EQ(closest(wanted(1920, 1080, 0, 0)), "1920x1080@144/1");
    EXPECT_EQ(closest(wanted(1920, 1080, 70, 1)), "1920x1080@75/1");
}

TEST_F(OutputModes, ScalingIsAskedBeforeScanlineOrder) {
    auto centered_interlaced = described(1920, 1080);
    centered_interlaced.scaling = 1;
    centered_interlaced.scanline_ordering = 2;
    auto stretched_progressive = described(1920, 1080);
    stretched_progressive.scaling = 2;
    describe({stretched_progressive, centered_interlaced});
    const auto chosen = first_output().closest_display_mode(wanted(1920, 1080, 60, 1, DXGI_MODE_SCALING_CENTERED));
    EXPECT_EQ(chosen->desc.Scaling, DXGI_MODE_SCALING_CENTERED);
    EXPECT_EQ(chosen->desc.ScanlineOrdering, DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST);
}

TEST_F(OutputModes, UnknownScalingAndMissingFormatsAreErrors) {
    // Thrown once two candidates tie on fit, aspect and area.
    describe({described(1920, 1080, 60, 1), described(1920, 1080, 50, 1)});
    try {
        first_output().closest_display_mode(wanted(1920, 1080, 60, 1, static_cast<DXGI_MODE_SCALING>(3)));
        ADD_FAILURE();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "dxgi::output: internal error: unrecognized scaling mode");
    }

    describe({described(1920, 1080, 60, 1, 87), described(1280, 720, 60, 1, 87)});
    const auto& lists = first_output().display_mode_lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].format, DXGI_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(lists[0].modes.size(), 2u);
    try {
        first_output().closest_display_mode(wanted(1920, 1080, 60, 1));
        ADD_FAILURE();
    } catch (const dxgi_error& e) {
        EXPECT_STREQ(e.what(), "Display mode list not found for given format");
    }
}

TEST_F(OutputModes, OutputKnowsItsMonitor) {
    describe({described(1920, 1080)});
    const auto& info = first_output().monitor_info();
    EXPECT_EQ(info.cbSize, sizeof(MONITORINFOEXA));
    EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, 1920);
    EXPECT_NE(std::string(info.szDevice), "");
    EXPECT_NE(first_output().native(), nullptr);
}

}  // namespace
