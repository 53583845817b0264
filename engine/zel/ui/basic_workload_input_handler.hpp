#pragma once
// The workload's keys: Escape asks to close the run; Space released or the
// left button released toggles pause, while pausing is allowed. Shared by
// the window contents and read by the frame loop and the loading screen.
#include "engine/zel/ui/input_event.hpp"

namespace zel::ui::events {

class basic_workload_input_handler : public default_input_event_handler {
public:
    void on_key(key_event& e) override;
    void on_mouse_button(mouse_button_event& e) override;

    bool close_requested = false;
    bool paused = false;
    bool pause_toggle_allowed = false;
};

}  // namespace zel::ui::events
