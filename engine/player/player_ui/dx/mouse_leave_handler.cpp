#include "engine/player/player_ui/dx/mouse_leave_handler.hpp"

#include "engine/player/player_ui/dx/native_window.hpp"

namespace player::ui::detail {

void mouse_leave_handler::on_mouse_motion(zel::ui::events::mouse_motion_event&) {
    if (!armed_) return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_.hwnd(), HOVER_DEFAULT};
    TrackMouseEvent(&track);
    armed_ = false;
}

void mouse_leave_handler::on_mouse_leave(zel::ui::events::mouse_leave_event&) { armed_ = true; }

}  // namespace player::ui::detail
