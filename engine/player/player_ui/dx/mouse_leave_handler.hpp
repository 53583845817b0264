#pragma once
// Asks for one leave notification each time the cursor enters the window.
#include "engine/zel/ui/input_event.hpp"

namespace player::ui {

class native_window;

namespace detail {

class mouse_leave_handler : public zel::ui::events::default_input_event_handler {
public:
    explicit mouse_leave_handler(native_window& window) : window_(window) {}
    void on_mouse_motion(zel::ui::events::mouse_motion_event& e) override;
    void on_mouse_leave(zel::ui::events::mouse_leave_event& e) override;

    bool armed() const { return armed_; }

private:
    native_window& window_;
    bool armed_ = true;
};

}  // namespace detail
}  // namespace player::ui
