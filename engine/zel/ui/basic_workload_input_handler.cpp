#include "engine/zel/ui/basic_workload_input_handler.hpp"

namespace zel::ui::events {

void basic_workload_input_handler::on_key(key_event& e) {
    if (e.key == key_code::escape && e.pressed) {
        close_requested = true;
        e.handled = true;
    } else if (pause_toggle_allowed && e.key == key_code::space && !e.pressed) {
        paused = !paused;
        e.handled = true;
    }
}

void basic_workload_input_handler::on_mouse_button(mouse_button_event& e) {
    // The click still reaches the window's default handling.
    if (pause_toggle_allowed && e.button == 0 && !e.pressed) paused = !paused;
}

}  // namespace zel::ui::events
