#include "engine_d3d11/content/ui/mouse_leave_handler.hpp"

#include "engine_d3d11/content/ui/native_window.hpp"

namespace content::ui::detail {

void mouse_leave_handler::on_mouse_motion(mouse_motion_event&) {
    if (!armed_) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window_.handle();
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
    armed_ = false;
}

void mouse_leave_handler::on_mouse_leave(mouse_leave_event&) { armed_ = true; }

}  // namespace content::ui::detail
