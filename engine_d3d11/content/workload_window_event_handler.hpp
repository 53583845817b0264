#pragma once
// Decides when a run must stop because the user or the desktop took the
// window away. Its flags only go from false to true; the loading screen
// and every timeline run build a new one and read the flags and the reason.
#include <string>

#include "engine_d3d11/content/ui/events.hpp"

namespace content {

class workload_window_event_handler : public ui::default_window_event_handler {
public:
    // In windowed mode show and keyboard-focus events are ignored.
    workload_window_event_handler(bool windowed, bool watch_show_state, bool ignore_keyboard_focus,
                                  bool watch_keyboard_focus);

    void on_display_resolution_changed(ui::display_resolution_changed& e) override;
    void on_keyboard_focus(ui::keyboard_focus_event& e) override;
    void on_show(ui::window_show_event& e) override;
    void on_close(ui::window_close_event& e) override;

    // Display change, a focus loss that is watched, or a show change.
    bool focus_lost() const {
        return display_resolution_changed || (keyboard_focus_lost && watch_keyboard_focus) || show_state_changed;
    }

    bool close_requested = false;
    bool windowed;
    bool display_resolution_changed = false;
    bool keyboard_focus_lost = false;
    bool show_state_changed = false;
    bool watch_show_state;
    bool ignore_keyboard_focus;
    bool watch_keyboard_focus;
    // Set by the handler that set a flag last.
    std::string reason;
};

}  // namespace content
