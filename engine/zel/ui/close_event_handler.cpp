#include "engine/zel/ui/close_event_handler.hpp"

namespace zel::ui::events {

void close_event_handler::on_close(window_close_event& e) {
    close_requested = true;
    e.handled = true;
}

void close_event_handler::on_key(key_event& e) {
    if (e.key != key_code::escape || !e.pressed) return;
    close_requested = true;
    e.handled = true;
}

}  // namespace zel::ui::events
