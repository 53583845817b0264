#include "engine/zel/ui/mouse_context_handler.hpp"

namespace zel::ui::events {

void mouse_context_handler::on_mouse_button(mouse_button_event& e) {
    if (e.button < 0 || static_cast<std::size_t>(e.button) >= pressed_.size()) return;
    pressed_.set(static_cast<std::size_t>(e.button), e.pressed);
}

void mouse_context_handler::on_reset() { pressed_.reset(); }

}  // namespace zel::ui::events
