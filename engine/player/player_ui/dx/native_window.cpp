#include "engine/player/player_ui/dx/native_window.hpp"

#include <exception>
#include <map>

#include <boost/format.hpp>

#include "engine/zel/logging/log.hpp"
#include "engine/zel/win32_error.hpp"

namespace player::ui {
namespace {

// Process-wide, used on the window thread only.
std::map<HWND, native_window*>& window_registry() {
    static std::map<HWND, native_window*> registry;
    return registry;
}

struct creation_hook_state {
    HHOOK hook = nullptr;
    native_window* being_created = nullptr;
    attach_callback attach;
};

creation_hook_state& hook_state() {
    static creation_hook_state state;
    return state;
}

void log_prevented(const char* format, const std::string& text) {
    zel::logging::log_at(zel::logging::error, (boost::format(format) % text).str());
}

}  // namespace

native_window::native_window(native_window_message_handler& handler, std::shared_ptr<window_class> cls)
    : message_handler_(&handler), window_class_(std::move(cls)) {}

native_window::~native_window() {
    if (registered_) window_registry().erase(hwnd_);
    if (hwnd_) DestroyWindow(hwnd_);
    window_class_.reset();
    window_class::remove_expired();
}

void native_window::attach(HWND hwnd) {
    hwnd_ = hwnd;
    window_registry()[hwnd] = this;
    registered_ = true;
}

native_window* find_native_window(HWND hwnd) {
    auto it = window_registry().find(hwnd);
    return it == window_registry().end() ? nullptr : it->second;
}

LRESULT window_procedure(HWND hwnd, UINT message, WPARAM w_param, LPARAM l_param) {
    native_window* window = find_native_window(hwnd);
    if (!window) return DefWindowProcA(hwnd, message, w_param, l_param);
    try {
        return window->message_handler().handle({hwnd, message, w_param, l_param});
    } catch (const std::exception& e) {
        log_prevented("Preventing exception from leaving window procedure: %1%", e.what());
        return 0;
    }
}

LRESULT window_creation_hook(int code, WPARAM w_param, LPARAM l_param) {
    auto& state = hook_state();
    if (code == HCBT_CREATEWND && state.being_created) {
        const HWND hwnd = reinterpret_cast<HWND>(w_param);
        try {
            if (state.attach) state.attach(hwnd, *reinterpret_cast<const CBT_CREATEWNDA*>(l_param)->lpcs);
        } catch (const std::exception& e) {
            log_prevented("Preventing exception from leaving window creation hook: %1%", e.what());
        }
        state.being_created = nullptr;
    }
    return CallNextHookEx(state.hook, code, w_param, l_param);
}

void arm_creation_hook(native_window& being_created, attach_callback attach) {
    auto& state = hook_state();
    state.attach = std::move(attach);
    if (!state.hook) {
        state.hook = SetWindowsHookExA(WH_CBT, window_creation_hook, nullptr, GetCurrentThreadId());
        if (!state.hook) {
            state.attach = nullptr;
            throw zel::win32_error("SetWindowsHookEx");
        }
    }
    state.being_created = &being_created;
}

void disarm_creation_hook() {
    auto& state = hook_state();
    if (state.hook) UnhookWindowsHookEx(state.hook);
    state = creation_hook_state{};
}

}  // namespace player::ui
