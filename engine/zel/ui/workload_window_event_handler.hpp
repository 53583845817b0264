#pragma once
// Records the window events that end a run: a display-resolution change,
// the keyboard focus or the show state lost in exclusive full screen, and
// a close. The loading screen and the test's window contents read its
// flags and the reason text of the last recorded cause.
#include <string>

#include "engine/zel/ui/close_event_handler.hpp"
#include "engine/zel/ui/window_event.hpp"

namespace zel::ui::events {

class workload_window_event_handler : public default_window_event_handler {
public:
    workload_window_event_handler(bool windowed, bool looping) : windowed(windowed), looping(looping) {}

    void on_display_resolution_changed(display_resolution_changed& e) override;
    void on_keyboard_focus(keyboard_focus_event& e) override;
    void on_show(window_show_event& e) override;
    void on_close(window_close_event& e) override;

    // Display changed, or a keyboard loss while losses end the run, or a
    // show-state change.
    bool focus_condition() const {
        return display_changed || (keyboard_focus_lost && keyboard_loss_ends_run) || show_state_changed;
    }
    bool closed() const { return close.close_requested; }

    close_event_handler close;
    // Not exclusive full screen: focus and show-state events are ignored.
    bool windowed;
    bool display_changed = false;
    bool keyboard_focus_lost = false;
    bool show_state_changed = false;
    bool show_state_switch = false;
    // Keyboard focus losses are ignored while set.
    bool keyboard_switch = false;
    bool looping;
    bool keyboard_loss_ends_run = false;
    std::string reason;
};

}  // namespace zel::ui::events
