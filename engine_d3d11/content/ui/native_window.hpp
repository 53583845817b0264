#pragma once
// The Win32 side of the workload window: one window class per icon, shared
// by every window with that icon and unregistered with the last; the
// window handle and its registry entry; and the one window procedure of
// the program, which finds a handle's message handler in that registry.
#include <memory>
#include <string>

#include "engine_d3d11/core/window_creation.hpp"
#include "platform/win32/win32.hpp"

namespace content::ui {

struct window_message {
    HWND window;
    UINT message;
    WPARAM w_param;
    LPARAM l_param;
};

class native_window_message_handler {
public:
    virtual ~native_window_message_handler() = default;
    virtual LRESULT on_message(const window_message& message) = 0;
};

class native_window {
public:
    // Created hidden, entered in the handle registry before its first
    // message. Throws zel::win32_error "RegisterClassEx",
    // "SetWindowsHookEx" or "CreateWindowEx". The handler is not owned.
    native_window(int x, int y, int width, int height, HICON icon, native_window_message_handler& handler);
    // Leaves the registry, destroys the window and releases the class.
    ~native_window();
    native_window(const native_window&) = delete;
    native_window& operator=(const native_window&) = delete;

    HWND handle() const { return handle_; }
    native_window_message_handler& handler() { return handler_; }

    // "zel::ui::window_" and the icon handle as upper-case hexadecimal,
    // zero-filled to the pointer's width.
    static std::string class_name(HICON icon);

private:
    native_window_message_handler& handler_;
    std::shared_ptr<zel::win32::window_class> class_;
    HWND handle_ = nullptr;
};

// The procedure of every workload window class: a handle without a
// registry entry goes to DefWindowProcA; an exception never leaves it.
LRESULT window_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

// The native window of a handle, or null.
native_window* find_native_window(HWND window);

}  // namespace content::ui
