#include "engine_d3d11/content/ui/event_builder.hpp"

#include <exception>

#include "engine/player/player_ui/dx/event_builder.hpp"
#include "engine/player/player_ui/dx/translate_virtual_key.hpp"
#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/ui/mouse_context_handler.hpp"

namespace content::ui {
namespace {

using zel::ui::bit;

bool key_down(int virtual_key) { return GetKeyState(virtual_key) < 0; }

std::int32_t keyboard_modifiers() {
    return (key_down(VK_CONTROL) ? bit(modifier::control) : 0) | (key_down(VK_SHIFT) ? bit(modifier::shift) : 0) |
           (key_down(VK_MENU) ? bit(modifier::alt) : 0);
}

std::int32_t mouse_modifiers(WPARAM w_param) {
    return ((w_param & MK_CONTROL) ? bit(modifier::control) : 0) |
           ((w_param & MK_SHIFT) ? bit(modifier::shift) : 0) | (key_down(VK_MENU) ? bit(modifier::alt) : 0);
}

float signed_low(LPARAM l) { return static_cast<float>(GET_X_LPARAM(l)); }
float signed_high(LPARAM l) { return static_cast<float>(GET_Y_LPARAM(l)); }

LRESULT def(const window_message& m) { return DefWindowProcA(m.window, m.message, m.w_param, m.l_param); }

// The in-paint flag is cleared on every way out of the paint.
class in_paint_scope {
public:
    explicit in_paint_scope(bool& flag) : flag_(flag) { flag_ = true; }
    ~in_paint_scope() { flag_ = false; }
    in_paint_scope(const in_paint_scope&) = delete;
    in_paint_scope& operator=(const in_paint_scope&) = delete;

private:
    bool& flag_;
};

}  // namespace

event_builder::event_builder(input_context& context, zel::logging::log_registry& log)
    : context_(context), log_(log) {}

LRESULT event_builder::on_message(const window_message& m) {
    if (!target_) return def(m);
    try {
        return translate(m);
    } catch (const std::exception& e) {
        handler_error_text_ = e.what();
    } catch (...) {
        handler_error_text_ = "unknown exception";
    }
    handler_error_ = true;
    log_.log_string_at(&zel::logging::error, "Aborting application on exception: " + handler_error_text_);
    PostQuitMessage(-1);
    return 0;
}

LRESULT event_builder::send(window_event& e, const window_message& m) {
    e.dispatch(*target_);
    return e.handled ? 0 : def(m);
}

void event_builder::send(input_event& e) {
    zel::ui::events::mouse_context_handler buttons(context_.pressed_buttons);
    e.dispatch(buttons);
    target_->on_input_event(e);
    if (const auto* motion = dynamic_cast<const mouse_motion_event*>(&e)) {
        context_.last_mouse_x = motion->x;
        context_.last_mouse_y = motion->y;
    }
}

LRESULT event_builder::translate(const window_message& m) {
    switch (m.message) {
        case WM_SIZE:
            return size(m);
        case WM_ACTIVATE: {
            const WORD state = LOWORD(m.w_param);
            if (state == WA_ACTIVE || state == WA_CLICKACTIVE || state == WA_INACTIVE) {
                activate_event e(state != WA_INACTIVE);
                e.dispatch(*target_);
            }
            return def(m);
        }
        case WM_SETFOCUS: {
            keyboard_focus_event e(true, "unknown process");
            return send(e, m);
        }
        case WM_KILLFOCUS: {
            keyboard_focus_event e(false, player::ui::foreground_process_name());
            return send(e, m);
        }
        case WM_PAINT:
            return paint(m);
        case WM_CLOSE: {
            window_close_event e;
            return send(e, m);
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SHOWWINDOW: {
            if (m.l_param < 0 || m.l_param > 4) return def(m);
            window_show_event e(m.w_param == 1);
            return send(e, m);
        }
        case WM_GETMINMAXINFO: {
            const LRESULT result = def(m);
            auto* info = reinterpret_cast<MINMAXINFO*>(m.l_param);
            if (info) {
                if (info->ptMaxTrackSize.x < 16384) info->ptMaxTrackSize.x = 16384;
                if (info->ptMaxTrackSize.y < 16384) info->ptMaxTrackSize.y = 16384;
            }
            return result;
        }
        case WM_DISPLAYCHANGE: {
            const auto l = static_cast<std::uintptr_t>(m.l_param);
            display_resolution_changed e(LOWORD(l), HIWORD(l));
            return send(e, m);
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            return key(m, m.message == WM_KEYDOWN, false);
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return key(m, m.message == WM_SYSKEYDOWN, true);
        case WM_CHAR:
        case WM_SYSCHAR: {
            character_event e(keyboard_modifiers(), &context_, static_cast<char>(m.w_param & 0xFF));
            send(e);
            return e.handled ? 0 : def(m);
        }
        case WM_MOUSEMOVE: {
            mouse_motion_event e(mouse_modifiers(m.w_param), &context_, signed_low(m.l_param),
                                 signed_high(m.l_param));
            send(e);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return mouse_button(m);
        case WM_MOUSEWHEEL:
            return mouse_wheel(m);
        case WM_CAPTURECHANGED: {
            mouse_capture_lost_event e;
            return send(e, m);
        }
        case WM_MOUSELEAVE: {
            mouse_leave_event e(&context_);
            send(e);
            return 0;
        }
        default:
            return def(m);
    }
}

LRESULT event_builder::size(const window_message& m) {
    std::int32_t kind = 0;
    switch (m.w_param) {
        case SIZE_RESTORED:
            kind = zel::ui::events::size_restored;
            break;
        case SIZE_MINIMIZED:
            kind = zel::ui::events::size_minimized;
            break;
        case SIZE_MAXIMIZED:
            kind = zel::ui::events::size_maximized;
            break;
        case SIZE_MAXSHOW:
            kind = zel::ui::events::size_other_restored;
            break;
        case SIZE_MAXHIDE:
            kind = zel::ui::events::size_other_maximized;
            break;
        default:
            return def(m);
    }
    const auto l = static_cast<std::uintptr_t>(m.l_param);
    size_event e(LOWORD(l), HIWORD(l), kind);
    return send(e, m);
}

LRESULT event_builder::paint(const window_message& m) {
    if (in_paint_) {
        def(m);
        return 0;
    }
    in_paint_scope scope(in_paint_);
    RECT update{};
    if (!GetUpdateRect(m.window, &update, FALSE)) {
        log_.log_string("WM_PAINT with empty update rect.");
        return def(m);
    }
    PAINTSTRUCT paint{};
    if (!BeginPaint(m.window, &paint)) return 0;
    // Nothing to draw in an area under two pixels wide or high.
    if ((paint.rcPaint.right - paint.rcPaint.left) / 2 == 0 || (paint.rcPaint.bottom - paint.rcPaint.top) / 2 == 0) {
        EndPaint(m.window, &paint);
        return 0;
    }
    draw_event e;
    try {
        e.dispatch(*target_);
    } catch (...) {
        EndPaint(m.window, &paint);
        throw;
    }
    if (e.handled) {
        EndPaint(m.window, &paint);
        return 0;
    }
    const LRESULT result = def(m);
    EndPaint(m.window, &paint);
    return result;
}

LRESULT event_builder::key(const window_message& m, bool pressed, bool system) {
    const key_code code = player::ui::translate_virtual_key(static_cast<UINT>(m.w_param));
    if (code == key_code::none) return def(m);
    std::int32_t modifiers = keyboard_modifiers();
    if (system && (m.l_param & 0x20000000)) modifiers |= bit(modifier::alt);
    key_event e(modifiers, &context_, code, pressed);
    send(e);
    return e.handled ? 0 : def(m);
}

LRESULT event_builder::mouse_button(const window_message& m) {
    // Each button's messages run down, up, double click.
    const UINT offset = m.message - WM_LBUTTONDOWN;
    const UINT kind = offset % 3;
    mouse_button_event e(mouse_modifiers(m.w_param), &context_, signed_low(m.l_param), signed_high(m.l_param),
                         static_cast<std::int32_t>(offset / 3), kind != 1, kind == 2);
    send(e);
    return 0;
}

LRESULT event_builder::mouse_wheel(const window_message& m) {
    const std::int32_t delta = GET_WHEEL_DELTA_WPARAM(m.w_param);
    wheel_accumulator_ += delta;
    std::int32_t notches = 0;
    while (wheel_accumulator_ >= 120) {
        ++notches;
        wheel_accumulator_ -= 120;
    }
    while (wheel_accumulator_ <= -120) {
        --notches;
        wheel_accumulator_ += 120;
    }
    // Screen coordinates, as the message delivers them.
    mouse_wheel_event e(mouse_modifiers(m.w_param), &context_, signed_low(m.l_param), signed_high(m.l_param),
                        static_cast<float>(delta) / 120.0f, notches);
    send(e);
    return 0;
}

}  // namespace content::ui
