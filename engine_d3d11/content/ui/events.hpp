#pragma once
// The window and input events of the workload window. Their contract is the
// engine shell's (the same classes, fields and double dispatch), so the
// workload names those classes here instead of keeping a second set.
#include "engine/player/player_ui/dx/input_state.hpp"
#include "engine/zel/ui/input_event.hpp"
#include "engine/zel/ui/key_code.hpp"
#include "engine/zel/ui/window_event.hpp"

namespace content::ui {

using zel::ui::key_code;
using zel::ui::modifier;

using zel::ui::events::default_window_event_handler;
using zel::ui::events::window_event;
using zel::ui::events::window_event_handler;

using zel::ui::events::activate_event;
using zel::ui::events::display_resolution_changed;
using zel::ui::events::draw_event;
using zel::ui::events::keyboard_focus_event;
using zel::ui::events::mouse_capture_lost_event;
using zel::ui::events::size_event;
using zel::ui::events::window_close_event;
using zel::ui::events::window_show_event;

using zel::ui::events::default_input_event_handler;
using zel::ui::events::input_event;
using zel::ui::events::input_event_handler;

using zel::ui::events::character_event;
using zel::ui::events::key_event;
using zel::ui::events::keyboard_event;
using zel::ui::events::mouse_button_event;
using zel::ui::events::mouse_event;
using zel::ui::events::mouse_leave_event;
using zel::ui::events::mouse_motion_event;
using zel::ui::events::mouse_wheel_event;

class window;

// The input state one window's input events share: the last pointer
// position and the pressed buttons (the shell's record), and the window
// they belong to.
class input_context : public player::ui::input_state {
public:
    explicit input_context(window* owner) : input_state(nullptr), owner(owner) {}
    window* owner;
};

}  // namespace content::ui
