#pragma once
// Keeps a window's set of pressed mouse buttons in step with its input.
#include <bitset>

#include "engine/zel/ui/input_event.hpp"

namespace zel::ui::events {

class mouse_context_handler : public default_input_event_handler {
public:
    explicit mouse_context_handler(std::bitset<3>& pressed) : pressed_(pressed) {}
    void on_mouse_button(mouse_button_event& e) override;
    void on_reset() override;

private:
    std::bitset<3>& pressed_;
};

}  // namespace zel::ui::events
