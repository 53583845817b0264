#include "engine/player/player_ui/dx/event_builder.hpp"

#include <exception>

#include "engine/player/player_ui/dx/translate_virtual_key.hpp"
#include "engine/zel/ui/message_failure.hpp"
#include "engine/zel/ui/mouse_context_handler.hpp"

namespace player::ui {
namespace {

namespace events = zel::ui::events;
using zel::ui::bit;
using zel::ui::modifier;

bool down(int virtual_key) { return GetKeyState(virtual_key) < 0; }

std::int32_t keyboard_modifiers() {
    return (down(VK_CONTROL) ? bit(modifier::control) : 0) | (down(VK_SHIFT) ? bit(modifier::shift) : 0) |
           (down(VK_MENU) ? bit(modifier::alt) : 0);
}

std::int32_t mouse_modifiers(WPARAM w_param) {
    return ((w_param & MK_CONTROL) ? bit(modifier::control) : 0) |
           ((w_param & MK_SHIFT) ? bit(modifier::shift) : 0) | (down(VK_MENU) ? bit(modifier::alt) : 0);
}

float x_of(LPARAM l) { return static_cast<float>(GET_X_LPARAM(l)); }
float y_of(LPARAM l) { return static_cast<float>(GET_Y_LPARAM(l)); }

LRESULT default_processing(const window_message& m) { return DefWindowProcA(m.hwnd, m.message, m.w_param, m.l_param); }

// Clears the re-entrancy guard of WM_PAINT on every way out.
class painting_scope {
public:
    explicit painting_scope(bool& flag) : flag_(flag) { flag_ = true; }
    ~painting_scope() { flag_ = false; }
    painting_scope(const painting_scope&) = delete;
    painting_scope& operator=(const painting_scope&) = delete;

private:
    bool& flag_;
};

}  // namespace

std::string foreground_process_name() {
    std::string name = "unknown process";
    DWORD process_id = 0;
    const HWND foreground = GetForegroundWindow();
    if (!foreground || GetWindowThreadProcessId(foreground, &process_id) == 0) return name;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process_id);
    if (!process) return name;
    char image[1024];
    if (const DWORD length = GetProcessImageFileNameA(process, image, sizeof image); length > 0) {
        // Image paths use the platform's separators or device paths; the
        // name is what follows the last separator of either kind.
        const std::string path(image, length);
        const auto slash = path.find_last_of("\\/");
        name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    CloseHandle(process);
    return name;
}

event_builder::event_builder(zel::ui::window* window, input_state& state, zel::logging::log_registry& log)
    : window_(window), input_state_(state), log_(log) {}

LRESULT event_builder::handle(const window_message& m) {
    if (!window_) return default_processing(m);
    try {
        return translate(m);
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("Unidentified error.");
    }
    return 0;
}

void event_builder::fail(const std::string& text) {
    failed_ = true;
    error_text_ = text;
    log_.log_string_at(&zel::logging::error, "Aborting application on exception: " + text);
    // Ending the process here would tell the host the run succeeded; the
    // failure ends the run through the pump and the run driver instead.
    zel::ui::record_message_failure(text);
}

LRESULT event_builder::window_event(events::window_event& e, const window_message& m) {
    e.dispatch(*window_);
    return e.handled ? 0 : default_processing(m);
}

void event_builder::input_event(events::input_event& e) {
    events::mouse_context_handler context(input_state_.pressed_buttons);
    e.dispatch(context);
    window_->on_input_event(e);
    if (const auto* motion = dynamic_cast<const events::mouse_motion_event*>(&e)) {
        input_state_.last_mouse_x = motion->x;
        input_state_.last_mouse_y = motion->y;
    }
}

LRESULT event_builder::translate(const window_message& m) {
    switch (m.message) {
        case WM_SIZE: {
            std::int32_t kind = 0;
            switch (m.w_param) {
                case SIZE_RESTORED:
                    kind = events::size_restored;
                    break;
                case SIZE_MINIMIZED:
                    kind = events::size_minimized;
                    break;
                case SIZE_MAXIMIZED:
                    kind = events::size_maximized;
                    break;
                case SIZE_MAXSHOW:
                    kind = events::size_other_restored;
                    break;
                case SIZE_MAXHIDE:
                    kind = events::size_other_maximized;
                    break;
                default:
                    return default_processing(m);
            }
            const auto l = static_cast<std::uintptr_t>(m.l_param);
            events::size_event e(LOWORD(l), HIWORD(l), kind);
            return window_event(e, m);
        }
        case WM_ACTIVATE: {
            const WORD state = LOWORD(m.w_param);
            if (state == WA_INACTIVE || state == WA_ACTIVE || state == WA_CLICKACTIVE) {
                events::activate_event e(state != WA_INACTIVE);
                e.dispatch(*window_);
            }
            return default_processing(m);
        }
        case WM_SETFOCUS: {
            events::keyboard_focus_event e(true, "unknown process");
            return window_event(e, m);
        }
        case WM_KILLFOCUS: {
            events::keyboard_focus_event e(false, foreground_process_name());
            return window_event(e, m);
        }
        case WM_PAINT:
            return paint(m);
        case WM_CLOSE: {
            events::window_close_event e;
            return window_event(e, m);
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SHOWWINDOW: {
            if (m.l_param < 0 || m.l_param > 4) return default_processing(m);
            events::window_show_event e(m.w_param == 1);
            return window_event(e, m);
        }
        case WM_DISPLAYCHANGE: {
            const auto l = static_cast<std::uintptr_t>(m.l_param);
            events::display_resolution_changed e(LOWORD(l), HIWORD(l));
            return window_event(e, m);
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            return key(m, m.message == WM_KEYDOWN, false);
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return key(m, m.message == WM_SYSKEYDOWN, true);
        case WM_CHAR:
        case WM_SYSCHAR: {
            events::character_event e(keyboard_modifiers(), &input_state_, static_cast<char>(m.w_param & 0xFF));
            input_event(e);
            return e.handled ? 0 : default_processing(m);
        }
        case WM_MOUSEMOVE: {
            events::mouse_motion_event e(mouse_modifiers(m.w_param), &input_state_, x_of(m.l_param), y_of(m.l_param));
            input_event(e);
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
            events::mouse_capture_lost_event e;
            return window_event(e, m);
        }
        case WM_MOUSELEAVE: {
            events::mouse_leave_event e(&input_state_);
            input_event(e);
            return 0;
        }
        default:
            return default_processing(m);
    }
}

LRESULT event_builder::paint(const window_message& m) {
    if (painting_) return default_processing(m);
    painting_scope scope(painting_);
    RECT update{};
    if (!GetUpdateRect(m.hwnd, &update, FALSE)) {
        log_.log_string("WM_PAINT with empty update rect.");
        return default_processing(m);
    }
    PAINTSTRUCT paint{};
    if (!BeginPaint(m.hwnd, &paint)) return 0;
    // Under two pixels wide or high counts as nothing to draw.
    if ((paint.rcPaint.right - paint.rcPaint.left) / 2 == 0 || (paint.rcPaint.bottom - paint.rcPaint.top) / 2 == 0) {
        EndPaint(m.hwnd, &paint);
        return 0;
    }
    events::draw_event e;
    e.dispatch(*window_);
    if (e.handled) {
        EndPaint(m.hwnd, &paint);
        return 0;
    }
    const LRESULT result = default_processing(m);
    EndPaint(m.hwnd, &paint);
    return result;
}

LRESULT event_builder::key(const window_message& m, bool pressed, bool system) {
    const zel::ui::key_code code = translate_virtual_key(static_cast<UINT>(m.w_param));
    if (code == zel::ui::key_code::none) return default_processing(m);
    std::int32_t modifiers = keyboard_modifiers();
    if (system && (m.l_param & (LPARAM{1} << 29))) modifiers |= bit(modifier::alt);
    events::key_event e(modifiers, &input_state_, code, pressed);
    input_event(e);
    return e.handled ? 0 : default_processing(m);
}

LRESULT event_builder::mouse_button(const window_message& m) {
    // The messages of each button run DOWN, UP, DBLCLK from its first.
    const UINT offset = m.message - WM_LBUTTONDOWN;
    const std::int32_t button = static_cast<std::int32_t>(offset / 3);
    const UINT kind = offset % 3;
    events::mouse_button_event e(mouse_modifiers(m.w_param), &input_state_, x_of(m.l_param), y_of(m.l_param), button,
                                 kind != 1, kind == 2);
    input_event(e);
    return 0;
}

LRESULT event_builder::mouse_wheel(const window_message& m) {
    const std::int32_t delta = GET_WHEEL_DELTA_WPARAM(m.w_param);
    wheel_remainder_ += delta;
    const std::int32_t steps = wheel_remainder_ / WHEEL_DELTA;
    wheel_remainder_ -= steps * WHEEL_DELTA;
    events::mouse_wheel_event e(mouse_modifiers(m.w_param), &input_state_, x_of(m.l_param), y_of(m.l_param),
                                static_cast<float>(delta) * (1.0f / 120.0f), steps);
    input_event(e);
    return 0;
}

}  // namespace player::ui
