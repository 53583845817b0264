#pragma once
// The input state of one native window, shared by its input events.
#include <bitset>

namespace zel::ui {
class window;
}

namespace player::ui {

class input_state {
public:
    explicit input_state(zel::ui::window* owner) : owning_window(owner) {}

    zel::ui::window* owning_window;
    // Updated after every mouse motion event.
    float last_mouse_x = 0;
    float last_mouse_y = 0;
    // Bit n: mouse button n is down.
    std::bitset<3> pressed_buttons;
};

}  // namespace player::ui
