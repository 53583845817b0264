#include "engine_d3d11/content/workload_window_event_handler.hpp"

namespace content {

workload_window_event_handler::workload_window_event_handler(bool windowed_, bool watch_show_state_,
                                                             bool ignore_keyboard_focus_, bool watch_keyboard_focus_)
    : windowed(windowed_),
      watch_show_state(watch_show_state_),
      ignore_keyboard_focus(ignore_keyboard_focus_),
      watch_keyboard_focus(watch_keyboard_focus_) {}

void workload_window_event_handler::on_display_resolution_changed(ui::display_resolution_changed& e) {
    reason = "window_focus_lost: Display resolution changed";
    display_resolution_changed = true;
    e.handled = true;
}

void workload_window_event_handler::on_keyboard_focus(ui::keyboard_focus_event& e) {
    if (e.gained || windowed || ignore_keyboard_focus) return;
    reason = "window_focus_lost: Keyboard focus lost to " + e.process;
    keyboard_focus_lost = true;
    e.handled = true;
}

void workload_window_event_handler::on_show(ui::window_show_event& e) {
    if (windowed || !watch_show_state) return;
    reason = "window_focus_lost: Window show state changed";
    show_state_changed = true;
    e.handled = true;
}

void workload_window_event_handler::on_close(ui::window_close_event& e) {
    reason = "Close requested";
    close_requested = true;
    e.handled = true;
}

}  // namespace content
