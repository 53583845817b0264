// The run-ending window events and the workload's keys, as the loading
// screen and the test's window contents read them.
#include <gtest/gtest.h>

#include "engine/zel/ui/basic_workload_input_handler.hpp"
#include "engine/zel/ui/focus_lost.hpp"
#include "engine/zel/ui/user_abort.hpp"
#include "engine/zel/ui/workload_window_event_handler.hpp"

namespace {

namespace events = zel::ui::events;
using zel::ui::key_code;

TEST(RunEndingExceptions, CarryTheirTextsAndCopy) {
    const events::user_abort abort;
    EXPECT_STREQ(abort.what(), "User abort");
    const events::focus_lost lost("Window was closed");
    const events::focus_lost copy(lost);
    EXPECT_STREQ(copy.what(), "Window was closed");
    EXPECT_EQ(copy.message(), "Window was closed");
}

TEST(WorkloadWindowEventHandler, RecordsCausesByTheSwitches) {
    struct focus_case {
        const char* name;
        bool windowed, looping, keyboard_switch, loss_ends_run;
        bool recorded, ends_run;
    };
    const focus_case cases[] = {
        {"full screen, switches clear", false, false, false, false, true, false},
        {"full screen, loss ends the run", false, false, false, true, true, true},
        {"windowed", true, false, false, true, false, false},
        {"looping", false, true, false, true, false, false},
        {"keyboard switch", false, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events::workload_window_event_handler h(c.windowed, c.looping);
        h.keyboard_switch = c.keyboard_switch;
        h.keyboard_loss_ends_run = c.loss_ends_run;
        events::keyboard_focus_event gained(true, "other.exe");
        gained.dispatch(h);
        EXPECT_FALSE(h.keyboard_focus_lost);
        events::keyboard_focus_event lost(false, "other.exe");
        lost.dispatch(h);
        EXPECT_EQ(h.keyboard_focus_lost, c.recorded);
        EXPECT_EQ(lost.handled, c.recorded);
        EXPECT_EQ(h.focus_condition(), c.ends_run);
        EXPECT_EQ(h.reason, c.recorded ? "window_focus_lost: Keyboard focus lost to other.exe" : "");
    }
}

TEST(WorkloadWindowEventHandler, DisplayChangeShowAndClose) {
    events::workload_window_event_handler h(true, false);
    events::window_show_event hidden(false);
    hidden.dispatch(h);  // windowed: ignored
    EXPECT_FALSE(h.show_state_changed);
    events::display_resolution_changed display(1280, 720);
    display.dispatch(h);
    EXPECT_TRUE(display.handled);
    EXPECT_TRUE(h.display_changed);
    EXPECT_TRUE(h.focus_condition());
    EXPECT_EQ(h.reason, "window_focus_lost: Display resolution changed");

    events::workload_window_event_handler full(false, false);
    events::window_show_event shown(false);
    shown.dispatch(full);  // show-state switch clear: ignored
    EXPECT_FALSE(full.show_state_changed);
    full.show_state_switch = true;
    shown.dispatch(full);
    EXPECT_TRUE(full.show_state_changed);
    EXPECT_EQ(full.reason, "window_focus_lost: Window show state changed");

    events::workload_window_event_handler closing(true, false);
    events::window_close_event close;
    close.dispatch(closing);
    EXPECT_TRUE(closing.closed());
    EXPECT_FALSE(closing.focus_condition());
    EXPECT_EQ(closing.reason, "Close requested");
}

TEST(BasicWorkloadInputHandler, EscapeClosesAndPauseNeedsPermission) {
    events::basic_workload_input_handler h;
    events::key_event escape_up(0, nullptr, key_code::escape, false);
    escape_up.dispatch(h);
    EXPECT_FALSE(h.close_requested);
    EXPECT_FALSE(escape_up.handled);

    events::key_event space_up(0, nullptr, key_code::space, false);
    space_up.dispatch(h);
    events::mouse_button_event click(0, nullptr, 1, 1, 0, false, false);
    click.dispatch(h);
    EXPECT_FALSE(h.paused);
    EXPECT_FALSE(space_up.handled);

    h.pause_toggle_allowed = true;
    events::key_event space(0, nullptr, key_code::space, false);
    space.dispatch(h);
    EXPECT_TRUE(h.paused);
    EXPECT_TRUE(space.handled);
    events::key_event space_down(0, nullptr, key_code::space, true);
    space_down.dispatch(h);
    EXPECT_TRUE(h.paused);
    click.dispatch(h);
    EXPECT_FALSE(h.paused);
    events::mouse_button_event right(0, nullptr, 1, 1, 1, false, false);
    right.dispatch(h);
    EXPECT_FALSE(h.paused);

    events::key_event escape(0, nullptr, key_code::escape, true);
    escape.dispatch(h);
    EXPECT_TRUE(h.close_requested);
    EXPECT_TRUE(escape.handled);
}

}  // namespace
