#pragma once
// Turns the window's close box and the Escape key into a close request that
// the owner polls, and keeps the window alive meanwhile.
#include "engine/zel/ui/input_event.hpp"
#include "engine/zel/ui/window_event.hpp"

namespace zel::ui::events {

class close_event_handler : public default_window_event_handler, public default_input_event_handler {
public:
    void on_close(window_close_event& e) override;
    void on_key(key_event& e) override;

    bool close_requested = false;
};

}  // namespace zel::ui::events
