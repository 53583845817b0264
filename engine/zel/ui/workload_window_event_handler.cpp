#include "engine/zel/ui/workload_window_event_handler.hpp"

namespace zel::ui::events {

void workload_window_event_handler::on_display_resolution_changed(display_resolution_changed& e) {
    reason = "window_focus_lost: Display resolution changed";
    display_changed = true;
    e.handled = true;
}

void workload_window_event_handler::on_keyboard_focus(keyboard_focus_event& e) {
    if (e.gained || windowed || keyboard_switch || looping) return;
    reason = "window_focus_lost: Keyboard focus lost to " + e.process;
    keyboard_focus_lost = true;
    e.handled = true;
}

void workload_window_event_handler::on_show(window_show_event& e) {
    if (windowed || !show_state_switch) return;
    reason = "window_focus_lost: Window show state changed";
    show_state_changed = true;
    e.handled = true;
}

void workload_window_event_handler::on_close(window_close_event& e) {
    reason = "Close requested";
    close.on_close(e);
}

}  // namespace zel::ui::events
