#pragma once
// The SDK program's one window: placed on a chosen display or the desktop,
// fixed-size or a borderless pop-up, with a procedure that turns messages
// into events for its handler, and the message loop around the program's
// frame function.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32/win32.hpp"
#include "sdk/vq_platform/event_handler.hpp"
#include "sdk/vq_platform/window_class.hpp"

namespace vq_platform {

class window {
public:
    // A pop-up covers its display (or the desktop); a fixed-size window takes
    // the requested client size when both numbers are non-zero, else the
    // display's. A display id that names no monitor counts as none. The
    // window is created hidden. Throws std::runtime_error with the report
    // of the failed call when the system refuses the window.
    window(const window_class& window_class, event_handler* handler, std::int32_t requested_width,
           std::int32_t requested_height, bool popup, const std::string& title, const std::string& display_id);
    window(const window&) = delete;
    window& operator=(const window&) = delete;
    ~window();

    HWND handle() const { return handle_; }
    const window_class& get_window_class() const { return *window_class_; }
    std::int32_t width() const { return width_; }  // client area
    std::int32_t height() const { return height_; }
    bool popup() const { return popup_; }
    // The display the window was placed on, and its device name; empty when
    // it was placed on the desktop.
    const std::string& display_id() const { return display_id_; }
    const std::string& device_name() const { return device_name_; }

private:
    HWND handle_ = nullptr;
    const window_class* window_class_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool popup_;
    std::string display_id_;
    std::string device_name_;
};

// The procedure of the SDK's window class: translates the message and hands
// the event to the window's handler; events it does not handle get the
// default processing. A handled close, or a handled press of Escape, posts
// the quit message.
LRESULT window_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

// Dispatches every queued message, then calls `frame` once the queue is
// empty; returns at WM_QUIT or when `frame` answers false. An empty `frame`
// throws std::bad_function_call.
void run_message_loop(std::function<bool()> frame);

}  // namespace vq_platform
