// The loading screen's layout, fades and frame on the stand-in device.
#include "engine/zel/ui/screens/loading_screen_contents.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/ui/screens/tests/screens_fixture.hpp"

namespace zel::ui {
namespace {

TEST(LoadingScreenLayout, BackgroundIsCroppedToTheWindowAspect) {
    struct crop_case {
        std::int32_t width, height;
        bool by_rows;
        double count, first;  // visible columns or rows, and the first one
    };
    for (const auto& c : {crop_case{1920, 1080, false, 2560, 0}, crop_case{1920, 1200, false, 2304, 128},
                          crop_case{2560, 1080, true, 1080, 180}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const double aspect = static_cast<double>(c.width) / c.height;
        const auto l = layout_loading_screen(c.width, c.height, aspect, aspect, 0.5f);
        EXPECT_FLOAT_EQ(l.background.width, 1.0f);
        EXPECT_FLOAT_EQ(l.background.height, 1.0f);
        if (c.by_rows) {
            EXPECT_FLOAT_EQ(l.background_window.height, static_cast<float>(c.count / 1440.0));
            EXPECT_FLOAT_EQ(l.background_window.top, static_cast<float>(c.first / 1440.0));
            EXPECT_FLOAT_EQ(l.background_window.width, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(l.background_window.width, static_cast<float>(c.count / 2560.0));
            EXPECT_FLOAT_EQ(l.background_window.left, static_cast<float>(c.first / 2560.0));
            EXPECT_FLOAT_EQ(l.background_window.height, 1.0f);
        }
    }
}

TEST(LoadingScreenLayout, BadgeScalesDownBelowItsWidthAndBarFollowsProgress) {
    struct badge_case {
        std::int32_t width, height;
        double scale;
    };
    for (const auto& c : {badge_case{1920, 1080, 1.0}, badge_case{688, 400, 1.0}, badge_case{344, 200, 0.5}}) {
        SCOPED_TRACE(c.width);
        const double aspect = static_cast<double>(c.width) / c.height;
        const auto l = layout_loading_screen(c.width, c.height, aspect, aspect, 1.0f);
        EXPECT_NEAR(l.badge.width * c.width, 688.0 * c.scale, 1e-3);
        EXPECT_NEAR(l.badge.height * c.height, 185.0 * c.scale, 1e-3);
        EXPECT_NEAR(l.badge.left * c.width, c.width * 0.5 - 344.0 * c.scale, 1e-3);
        EXPECT_NEAR(l.badge.top * c.height, 0.8 * c.height - 92.5 * c.scale, 1e-3);
        EXPECT_NEAR((l.bar.left - l.badge.left) * c.width, 107.0 * c.scale, 1e-3);
        EXPECT_NEAR((l.bar.top - l.badge.top) * c.height, 133.5 * c.scale, 1e-3);
        EXPECT_NEAR(l.bar.height * c.height, 16.0 * c.scale, 1e-3);
    }
    for (const float progress : {0.0f, 0.25f, 1.0f}) {
        const auto l = layout_loading_screen(1920, 1080, 1920.0 / 1080.0, 1920.0 / 1080.0, progress);
        EXPECT_NEAR(l.bar.width * 1920.0, 545.0 * progress, 1e-3) << progress;
        EXPECT_FLOAT_EQ(l.bar_window.width, progress);
    }
}

TEST(LoadingScreenFade, OpacitiesFollowTheDelayedPhases) {
    auto fade = loading_screen_fade_state::from_settings({0x102030, 1.0f, 1.0f, 0.5f});
    EXPECT_DOUBLE_EQ(fade.total, 1.5);
    EXPECT_EQ(fade.start, -1);
    const auto at = opacities_at(fade, 0.75);
    EXPECT_FLOAT_EQ(at.background, static_cast<float>(std::sin(0.75 * std::numbers::pi / 2)));
    EXPECT_FLOAT_EQ(at.badge, static_cast<float>(std::sin(0.25 * std::numbers::pi / 2)));
    EXPECT_FALSE(at.finished);
    const auto start = opacities_at(fade, 0.0);
    EXPECT_FLOAT_EQ(start.background, 0.0f);
    EXPECT_FLOAT_EQ(start.badge, 0.0f);
    const auto end = opacities_at(fade, 1.6);
    EXPECT_TRUE(end.finished);
    EXPECT_FLOAT_EQ(end.background, 1.0f);
    EXPECT_FLOAT_EQ(end.badge, 1.0f);

    // The background waits for the delay instead of the badge.
    fade.background_delayed = true;
    const auto delayed = opacities_at(fade, 0.75);
    EXPECT_FLOAT_EQ(delayed.background, static_cast<float>(std::sin(0.25 * std::numbers::pi / 2)));
    EXPECT_FLOAT_EQ(delayed.badge, static_cast<float>(std::sin(0.75 * std::numbers::pi / 2)));
}

TEST(LoadingScreenFade, PhasesWithoutDurationAreComplete) {
    const auto fade = loading_screen_fade_state::from_settings({0, 0.0f, 0.0f, 0.0f});
    EXPECT_DOUBLE_EQ(fade.total, 0.0);
    const auto at = opacities_at(fade, 0.0);
    EXPECT_FALSE(std::isnan(at.background));
    EXPECT_FLOAT_EQ(at.background, 1.0f);
    EXPECT_FLOAT_EQ(at.badge, 1.0f);
    // A badge with no duration of its own appears at its delay.
    const auto badge_only = loading_screen_fade_state::from_settings({0, 1.0f, 0.0f, 0.5f});
    EXPECT_FLOAT_EQ(opacities_at(badge_only, 0.25).badge, 0.0f);
    EXPECT_FLOAT_EQ(opacities_at(badge_only, 0.5).badge, 1.0f);
}

class LoadingScreenContents : public ::testing::Test {
protected:
    testing::screens_device s;
};

TEST_F(LoadingScreenContents, FrameIsOneClearThreeRectanglesAndOneSubmission) {
    loading_screen_contents contents(testing::test_loading_config(), s.rectangles, s.d.services);
    EXPECT_EQ(contents.expected_steps, 100);
    EXPECT_EQ(contents.background()->texture()->description().width, 64);
    contents.viewport = graphics::viewport(64, 36);
    contents.window_aspect = contents.viewport_aspect = 64.0 / 36.0;
    contents.progress = 0.5f;

    std::vector<std::string> calls;
    {
        ::platform::d3d12::scoped_call_trace trace;
        contents.draw(*s.target, *s.framebuffer, D3D12_RESOURCE_STATE_PRESENT);
        calls = ::platform::d3d12::call_trace();
    }
    std::vector<std::string> frame;
    for (const auto& c : calls) {
        const auto method = c.substr(0, c.find('('));
        if (method == "ID3D12GraphicsCommandList::ResourceBarrier" ||
            method == "ID3D12GraphicsCommandList::ClearRenderTargetView" ||
            method == "ID3D12GraphicsCommandList::DrawInstanced" ||
            method == "ID3D12GraphicsCommandList::DrawIndexedInstanced" ||
            method.find("ExecuteCommandLists") != std::string::npos)
            frame.push_back(method.substr(method.find("::") + 2));
    }
    const std::vector<std::string> expected = {"ResourceBarrier", "ClearRenderTargetView", "DrawInstanced",
                                               "DrawInstanced",   "DrawInstanced",         "ResourceBarrier",
                                               "ExecuteCommandLists"};
    EXPECT_EQ(frame, expected);
    ::platform::d3d12::run_all_queued_work();
    EXPECT_EQ(::platform::d3d12::tracked_state(static_cast<ID3D12Resource*>(s.target->native().afr_data(0))),
              D3D12_RESOURCE_STATE_PRESENT);
}

TEST_F(LoadingScreenContents, FadeRecordGoesWhenItHasRunOut) {
    auto config = testing::test_loading_config();
    config.fade_in = {0, 0.0f, 0.0f, 0.0f};
    loading_screen_contents contents(config, s.rectangles, s.d.services);
    contents.viewport = graphics::viewport(64, 36);
    contents.fade = std::make_unique<loading_screen_fade_state>(loading_screen_fade_state::from_settings(config.fade_in));
    contents.draw(*s.target, *s.framebuffer, D3D12_RESOURCE_STATE_PRESENT);
    EXPECT_NE(contents.fade, nullptr);  // the first frame stores the start
    EXPECT_GE(contents.fade->start, 0);
    // Once a millisecond has passed the fade of no duration is over.
    while (contents.elapsed_ms() <= contents.fade->start) {
    }
    contents.draw(*s.target, *s.framebuffer, D3D12_RESOURCE_STATE_PRESENT);
    EXPECT_EQ(contents.fade, nullptr);
    EXPECT_FLOAT_EQ(contents.background_opacity(), 1.0f);
    EXPECT_FLOAT_EQ(contents.badge_opacity(), 1.0f);
}

TEST_F(LoadingScreenContents, DestructorLogsTheTickCount) {
    zel::testing::log_capture log;
    {
        loading_screen_contents contents(testing::test_loading_config(), s.rectangles, s.d.services);
        contents.counted_steps = 42;
    }
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "tick count: 42"), messages.end());
}

TEST_F(LoadingScreenContents, MissingImageFailsWithTheLoadersError) {
    auto config = testing::test_loading_config();
    config.badge_path = "images/loading/missing.dds";
    try {
        loading_screen_contents contents(config, s.rectangles, s.d.services);
        ADD_FAILURE() << "constructed without its badge";
    } catch (const zel::exceptions::contextual_exception& e) {
        EXPECT_NE(std::string(e.what()).find("missing.dds"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zel::ui
