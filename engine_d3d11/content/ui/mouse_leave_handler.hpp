#pragma once
// Asks the system for one leave notification after the first motion since
// the window was made and after every leave.
#include "engine_d3d11/content/ui/events.hpp"

namespace content::ui {

class native_window;

namespace detail {

class mouse_leave_handler final : public default_input_event_handler {
public:
    explicit mouse_leave_handler(native_window& window) : window_(window) {}
    void on_mouse_motion(mouse_motion_event& e) override;
    void on_mouse_leave(mouse_leave_event& e) override;

    bool armed() const { return armed_; }

private:
    native_window& window_;
    bool armed_ = true;
};

}  // namespace detail
}  // namespace content::ui
