#include "sdk/vq_platform/event.hpp"

namespace vq_platform {
namespace {

constexpr float notches_per_delta = 0.008333334f;  // 1 / 120

// Whole notches are counted over every wheel message of the process; the
// window thread is the only one that translates them.
std::int32_t wheel_remainder = 0;

std::int32_t whole_wheel_notches(std::int32_t delta) {
    wheel_remainder += delta;
    const std::int32_t whole = wheel_remainder / WHEEL_DELTA;  // towards zero: a partial turn waits
    wheel_remainder -= whole * WHEEL_DELTA;
    return whole;
}

bool down(int virtual_key) { return GetKeyState(virtual_key) < 0; }

void set_position(LPARAM l_param, float& x, float& y) {
    x = static_cast<float>(GET_X_LPARAM(l_param));
    y = static_cast<float>(GET_Y_LPARAM(l_param));
}

event button(std::uint32_t which, bool pressed, bool double_click, LPARAM l_param) {
    event e;
    e.type = event_type::mouse_button;
    e.mouse_button = {which, pressed, double_click, 0.0f, 0.0f};
    set_position(l_param, e.mouse_button.x, e.mouse_button.y);
    return e;
}

event translate(UINT message, WPARAM w_param, LPARAM l_param) {
    event e;
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            const key_code code = key_code_from_virtual_key(static_cast<UINT>(w_param));
            if (code == key_code::none) return e;
            e.type = event_type::key;
            e.key = {code, message == WM_KEYDOWN || message == WM_SYSKEYDOWN};
            return e;
        }
        case WM_CHAR:
        case WM_SYSCHAR:
            e.type = event_type::character;
            e.character = {static_cast<std::uint8_t>(w_param & 0xFF)};
            return e;
        case WM_MOUSEMOVE:
            e.type = event_type::mouse_move;
            set_position(l_param, e.mouse_move.x, e.mouse_move.y);
            return e;
        case WM_LBUTTONDOWN: return button(0, true, false, l_param);
        case WM_LBUTTONUP: return button(0, false, false, l_param);
        case WM_LBUTTONDBLCLK: return button(0, true, true, l_param);
        case WM_RBUTTONDOWN: return button(1, true, false, l_param);
        case WM_RBUTTONUP: return button(1, false, false, l_param);
        case WM_RBUTTONDBLCLK: return button(1, true, true, l_param);
        case WM_MBUTTONDOWN: return button(2, true, false, l_param);
        case WM_MBUTTONUP: return button(2, false, false, l_param);
        case WM_MBUTTONDBLCLK: return button(2, true, true, l_param);
        case WM_MOUSEWHEEL: {
            const std::int32_t delta = GET_WHEEL_DELTA_WPARAM(w_param);
            e.type = event_type::mouse_wheel;
            e.mouse_wheel = {static_cast<float>(delta) * notches_per_delta, whole_wheel_notches(delta), 0.0f, 0.0f};
            set_position(l_param, e.mouse_wheel.x, e.mouse_wheel.y);
            return e;
        }
        case WM_PAINT: e.type = event_type::paint; return e;
        case WM_CLOSE: e.type = event_type::close; return e;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            e.type = event_type::focus;
            e.focus = {message == WM_SETFOCUS};
            return e;
        default: return e;
    }
}

}  // namespace

event translate_event(UINT message, WPARAM w_param, LPARAM l_param) {
    event e = translate(message, w_param, l_param);
    if (e.type == event_type::none) return e;
    e.modifiers = (down(VK_CONTROL) ? modifier::control : 0u) | (down(VK_SHIFT) ? modifier::shift : 0u) |
                  (down(VK_MENU) ? modifier::alt : 0u);
    return e;
}

}  // namespace vq_platform
