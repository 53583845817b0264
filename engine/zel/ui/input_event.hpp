#pragma once
// Input events: keys, characters and the mouse, in the engine's terms.
// They live on the stack for one message and dispatch themselves to the
// handler operation of their kind.
#include <cstdint>

#include "engine/zel/ui/key_code.hpp"

namespace player::ui {
class input_state;
}

namespace zel::ui::events {

class character_event;
class key_event;
class mouse_wheel_event;
class mouse_button_event;
class mouse_leave_event;
class mouse_motion_event;

class input_event_handler {
public:
    virtual ~input_event_handler() = default;
    virtual void on_character(character_event& e) = 0;
    virtual void on_key(key_event& e) = 0;
    virtual void on_mouse_wheel(mouse_wheel_event& e) = 0;
    virtual void on_mouse_button(mouse_button_event& e) = 0;
    // Forget all transient input state (pressed buttons, drags).
    virtual void on_reset() = 0;
    virtual void on_mouse_leave(mouse_leave_event& e) = 0;
    virtual void on_mouse_motion(mouse_motion_event& e) = 0;
};

class default_input_event_handler : public input_event_handler {
public:
    void on_character(character_event&) override {}
    void on_key(key_event&) override {}
    void on_mouse_wheel(mouse_wheel_event&) override {}
    void on_mouse_button(mouse_button_event&) override {}
    void on_reset() override {}
    void on_mouse_leave(mouse_leave_event&) override {}
    void on_mouse_motion(mouse_motion_event&) override {}
};

// Built on the stack and never deleted through the base.
class input_event {
public:
    input_event(const input_event&) = delete;
    input_event& operator=(const input_event&) = delete;
    virtual void dispatch(input_event_handler& handler) = 0;

    bool has(modifier m) const { return (modifiers & bit(m)) != 0; }

    std::int32_t modifiers;
    player::ui::input_state* state;

protected:
    input_event(std::int32_t m, player::ui::input_state* s) : modifiers(m), state(s) {}
    ~input_event() = default;
};

class keyboard_event : public input_event {
public:
    bool handled = false;

protected:
    using input_event::input_event;
    ~keyboard_event() = default;
};

class character_event final : public keyboard_event {
public:
    character_event(std::int32_t m, player::ui::input_state* s, char c) : keyboard_event(m, s), character(c) {}
    void dispatch(input_event_handler& handler) override { handler.on_character(*this); }
    char character;
};

class key_event final : public keyboard_event {
public:
    key_event(std::int32_t m, player::ui::input_state* s, key_code k, bool p)
        : keyboard_event(m, s), key(k), pressed(p) {}
    void dispatch(input_event_handler& handler) override { handler.on_key(*this); }
    key_code key;
    bool pressed;
};

class mouse_event : public input_event {
protected:
    using input_event::input_event;
    ~mouse_event() = default;
};

class mouse_wheel_event final : public mouse_event {
public:
    mouse_wheel_event(std::int32_t m, player::ui::input_state* s, float x_, float y_, float a, std::int32_t st)
        : mouse_event(m, s), x(x_), y(y_), amount(a), steps(st) {}
    void dispatch(input_event_handler& handler) override { handler.on_mouse_wheel(*this); }
    float x, y;     // screen coordinates
    float amount;   // wheel delta / 120
    std::int32_t steps;
};

// Buttons: 0 left, 1 right, 2 middle.
class mouse_button_event final : public mouse_event {
public:
    mouse_button_event(std::int32_t m, player::ui::input_state* s, float x_, float y_, std::int32_t b, bool p,
                       bool d)
        : mouse_event(m, s), x(x_), y(y_), button(b), pressed(p), double_click(d) {}
    void dispatch(input_event_handler& handler) override { handler.on_mouse_button(*this); }
    float x, y;  // client coordinates
    std::int32_t button;
    bool pressed;
    bool double_click;
};

class mouse_leave_event final : public mouse_event {
public:
    explicit mouse_leave_event(player::ui::input_state* s) : mouse_event(0, s) {}
    void dispatch(input_event_handler& handler) override { handler.on_mouse_leave(*this); }
};

class mouse_motion_event final : public mouse_event {
public:
    mouse_motion_event(std::int32_t m, player::ui::input_state* s, float x_, float y_)
        : mouse_event(m, s), x(x_), y(y_) {}
    void dispatch(input_event_handler& handler) override { handler.on_mouse_motion(*this); }
    float x, y;  // client coordinates
};

}  // namespace zel::ui::events
