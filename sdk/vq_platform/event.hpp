#pragma once
// The small platform events a program window hands to its event handler,
// translated from Windows messages.
#include <cstdint>

#include "platform/win32/win32.hpp"
#include "sdk/vq_platform/key_code.hpp"

namespace vq_platform {

enum class event_type : std::uint32_t {
    none = 0,  // never delivered
    key = 1,
    character = 2,
    mouse_move = 3,
    mouse_button = 4,
    mouse_wheel = 5,
    paint = 6,
    close = 8,
    focus = 9,
};

// Bits of event::modifiers, each set when the key was down at translation.
namespace modifier {
constexpr std::uint32_t control = 1u << 0;
constexpr std::uint32_t shift = 1u << 1;
constexpr std::uint32_t alt = 1u << 2;
}  // namespace modifier

struct key_event {
    key_code code;
    bool pressed;
};

struct character_event {
    std::uint8_t character;  // the low byte of the message's character code
};

struct mouse_move_event {
    float x;
    float y;
};

struct mouse_button_event {
    std::uint32_t button;  // 0 left, 1 right, 2 middle
    bool pressed;
    bool double_click;
    float x;
    float y;
};

struct mouse_wheel_event {
    float notches;  // wheel delta / 120
    std::int32_t whole_notches;
    // Screen coordinates, as the message gives them.
    float x;
    float y;
};

struct focus_event {
    bool gained;
};

struct event {
    event_type type = event_type::none;
    std::uint32_t modifiers = 0;
    union {
        key_event key;
        character_event character;
        mouse_move_event mouse_move;
        mouse_button_event mouse_button;
        mouse_wheel_event mouse_wheel;
        focus_event focus;
    };

    event() : key{key_code::none, false} {}
};

// The event a window message stands for; type none for messages without
// one. Wheel messages count whole notches over the process: each message
// adds its delta to a remainder, and every full 120 either way is one notch.
event translate_event(UINT message, WPARAM w_param, LPARAM l_param);

}  // namespace vq_platform
