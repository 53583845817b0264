// The loading screen as progress report and window contents: scripted
// window events and keys during loading, redraw pacing, the opening fade.
#include "engine/zel/ui/screens/loading_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/ui/focus_lost.hpp"
#include "engine/zel/ui/screens/loading_screen_contents.hpp"
#include "engine/zel/ui/screens/tests/screens_fixture.hpp"
#include "engine/zel/ui/user_abort.hpp"

namespace zel::ui {
namespace {

namespace events = zel::ui::events;

class LoadingScreen : public ::testing::Test {
protected:
    std::unique_ptr<loading_screen> make(bool windowed, bool looping = false,
                                         loading_screen_config config = testing::test_loading_config()) {
        contents = std::make_shared<loading_screen_contents>(config, s.rectangles, s.d.services);
        return std::make_unique<loading_screen>(contents, windowed, looping, pump, window);
    }

    // The pump delivers `event` to the screen at step `at` (0-based).
    template <class Event, class... Args>
    void script_window_event(loading_screen& screen, std::size_t at, Args... args) {
        pump.script.resize(std::max(pump.script.size(), at + 1), [] {});
        pump.script[at] = [&screen, args...] {
            Event e(args...);
            screen.on_window_event(e);
        };
    }

    testing::screens_device s;
    testing::scripted_pump pump;
    testing::counting_window window;
    std::shared_ptr<loading_screen_contents> contents;
};

TEST_F(LoadingScreen, RunEndingEventsRaiseAtTheStepThatSawThem) {
    struct ending_case {
        const char* name;
        std::function<void(loading_screen&)> event;
        std::string message;
        bool abort;
    };
    const ending_case cases[] = {
        {"close",
         [](loading_screen& screen) {
             events::window_close_event e;
             screen.on_window_event(e);
         },
         "Window was closed", false},
        {"display change",
         [](loading_screen& screen) {
             events::display_resolution_changed e(1280, 720);
             screen.on_window_event(e);
         },
         "window_focus_lost: Display resolution changed", false},
        {"escape",
         [](loading_screen& screen) {
             events::key_event e(0, nullptr, key_code::escape, true);
             screen.on_input_event(e);
         },
         "User abort", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pump = {};
        auto screen = make(true);
        loading_screen& ref = *screen;
        pump.script = {[] {}, [&ref, &c] { c.event(ref); }};
        EXPECT_NO_THROW(screen->advance(1));
        try {
            screen->advance(1);
            ADD_FAILURE() << "loading went on";
        } catch (const events::user_abort& e) {
            EXPECT_TRUE(c.abort);
            EXPECT_STREQ(e.what(), c.message.c_str());
            EXPECT_EQ(screen->reason(), "User abort");
        } catch (const events::focus_lost& e) {
            EXPECT_FALSE(c.abort);
            EXPECT_STREQ(e.what(), c.message.c_str());
        }
        // Later steps neither count nor pump, and raise again.
        const int pumps = pump.pumps;
        EXPECT_ANY_THROW(screen->advance(1));
        EXPECT_EQ(pump.pumps, pumps);
        EXPECT_EQ(screen->step_count(), 2u);
    }
}

TEST_F(LoadingScreen, FullScreenFocusLossIsRecordedButLoadingGoesOn) {
    auto screen = make(false);
    loading_screen& ref = *screen;
    pump.script = {[&ref] {
                       events::keyboard_focus_event e(false, "other.exe");
                       ref.on_window_event(e);
                   },
                   [&ref] {
                       events::window_show_event e(false);
                       ref.on_window_event(e);
                   }};
    EXPECT_NO_THROW(screen->advance(1));
    EXPECT_NO_THROW(screen->advance(1));
    EXPECT_NO_THROW(screen->advance(1));
    EXPECT_TRUE(screen->window_events().keyboard_focus_lost);
    EXPECT_FALSE(screen->window_events().show_state_changed);
    EXPECT_EQ(screen->window_events().reason, "window_focus_lost: Keyboard focus lost to other.exe");
    EXPECT_EQ(screen->step_count(), 3u);
}

TEST_F(LoadingScreen, FocusLossEndsTheRunWithItsSwitchNamingTheNewOwner) {
    auto screen = make(false);
    screen->window_events().keyboard_loss_ends_run = true;
    script_window_event<events::keyboard_focus_event>(*screen, 0, false, std::string("other.exe"));
    try {
        screen->advance(1);
        ADD_FAILURE() << "loading went on";
    } catch (const events::focus_lost& e) {
        EXPECT_STREQ(e.what(), "window_focus_lost: Keyboard focus lost to other.exe");
    }
    EXPECT_EQ(screen->reason(), "window_focus_lost: Keyboard focus lost to other.exe");
}

TEST_F(LoadingScreen, RedrawsAreLimitedButEveryStepPumps) {
    auto screen = make(true);
    double now = 0.0;
    screen->set_clock([&now] { return now; });
    for (int i = 0; i < 1000; ++i) {
        now += 1.0;  // 1000 steps in one second
        screen->advance(1);
    }
    EXPECT_EQ(pump.pumps, 1000);
    EXPECT_GE(window.invalidations, 28);
    EXPECT_LE(window.invalidations, 31);
    EXPECT_EQ(contents->counted_steps, 1000u);
    EXPECT_FLOAT_EQ(contents->progress, 1.0f);  // 100 expected: full
}

TEST_F(LoadingScreen, MessagesCountAsStepsAndTheDestructorLogsTheCount) {
    zel::testing::log_capture log;
    {
        auto screen = make(true);
        screen->advance(10);
        EXPECT_FLOAT_EQ(contents->progress, 0.1f);
        screen->message("Reading scene");
        EXPECT_EQ(screen->step_count(), 11u);
        screen->refresh();
        EXPECT_EQ(window.invalidations, 1);
    }
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Reading scene"), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), "tick count: 11"), messages.end());
}

TEST_F(LoadingScreen, ResizeHandsTheContentsViewportAspectsAndProjection) {
    auto screen = make(true);
    screen->on_resize(graphics::viewport(0.0f, 0.0f, 1920.0f, 1200.0f), 1920, 1080);
    EXPECT_DOUBLE_EQ(contents->reciprocal_width, 1.0 / 1920.0);
    EXPECT_DOUBLE_EQ(contents->viewport_aspect, 1.6);
    EXPECT_DOUBLE_EQ(contents->window_aspect, 1920.0 / 1080.0);
    const auto& p = contents->projection;
    // (x, y, z) = (1920, 0, 0.5) lands at clip (1, 1, -0.5).
    EXPECT_FLOAT_EQ(p[0][0] * 1920.0f + p[0][3], 1.0f);
    EXPECT_FLOAT_EQ(p[1][1] * 0.0f + p[1][3], 1.0f);
    EXPECT_FLOAT_EQ(p[1][1] * 1200.0f + p[1][3], -1.0f);
    EXPECT_FLOAT_EQ(p[2][2] * 0.5f, -0.5f);
    EXPECT_FALSE(screen->wants_presented_frame());
}

TEST_F(LoadingScreen, OpeningFadeEndsWhenTheContentsDropIt) {
    auto config = testing::test_loading_config();
    config.fade_in = {0, 0.02f, 0.02f, 0.0f};
    auto screen = make(true, false, config);
    screen->on_resize(graphics::viewport(64, 36), 64, 36);
    window.on_invalidate = [&] { screen->draw(*s.target, *s.framebuffer, D3D12_RESOURCE_STATE_PRESENT, false); };
    screen->play_opening_fade();
    EXPECT_EQ(contents->fade, nullptr);
    EXPECT_GE(window.invalidations, 1);
}

TEST_F(LoadingScreen, OpeningFadeEndsByTheTimerWhenNothingIsDrawn) {
    auto config = testing::test_loading_config();
    config.fade_in = {0, 0.03f, 0.03f, 0.0f};
    auto screen = make(true, false, config);
    screen->play_opening_fade();  // no frame drawn: must not wait forever
    EXPECT_EQ(contents->fade, nullptr);
    EXPECT_FLOAT_EQ(contents->background_opacity(), 1.0f);
    EXPECT_GE(pump.pumps, 1);
}

TEST_F(LoadingScreen, OpeningFadeRaisesForAnAbort) {
    auto config = testing::test_loading_config();
    config.fade_in = {0, 60.0f, 60.0f, 0.0f};
    auto screen = make(true, false, config);
    loading_screen& ref = *screen;
    pump.script = {[&ref] {
        events::key_event e(0, nullptr, key_code::escape, true);
        ref.on_input_event(e);
    }};
    EXPECT_THROW(screen->play_opening_fade(), events::user_abort);
}

}  // namespace
}  // namespace zel::ui
