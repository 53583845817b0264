#pragma once
// The platform window behind a workload window: its handle, its class and
// its entry in the registry through which the window procedure finds the
// message handler. Also the window-creation hook that enters a window in
// the registry before its first message arrives.
#include <functional>
#include <memory>
#include <optional>

#include "engine/player/player_ui/dx/native_window_message_handler.hpp"
#include "engine/player/player_ui/dx/window_class.hpp"

namespace player::ui {

class native_window {
public:
    native_window(native_window_message_handler& handler, std::shared_ptr<window_class> cls);
    // Leaves the registry, destroys the window and drops the class.
    ~native_window();
    native_window(const native_window&) = delete;
    native_window& operator=(const native_window&) = delete;

    void attach(HWND hwnd);
    HWND hwnd() const { return hwnd_; }
    const std::shared_ptr<window_class>& window_class_of() const { return window_class_; }
    native_window_message_handler& message_handler() { return *message_handler_; }

private:
    native_window_message_handler* message_handler_;
    bool registered_ = false;
    std::shared_ptr<window_class> window_class_;
    HWND hwnd_ = nullptr;
};

// The class window procedure of every native window.
LRESULT window_procedure(HWND hwnd, UINT message, WPARAM w_param, LPARAM l_param);

// The CBT hook that attaches a window being created.
LRESULT window_creation_hook(int code, WPARAM w_param, LPARAM l_param);

using attach_callback = std::function<void(HWND, const CREATESTRUCTA&)>;

// Arms the creation hook for the next window created on this thread
// (installing the hook when none is). Throws zel::win32_error
// "SetWindowsHookEx".
void arm_creation_hook(native_window& being_created, attach_callback attach);
// Unhooks and clears the hook state.
void disarm_creation_hook();

// The native window of a handle, or null.
native_window* find_native_window(HWND hwnd);

}  // namespace player::ui
