#pragma once
// Where the window procedure sends the messages of a native window.
#include "platform/win32/win32.hpp"

namespace player::ui {

struct window_message {
    HWND hwnd;
    UINT message;
    WPARAM w_param;
    LPARAM l_param;
};

class native_window_message_handler {
public:
    virtual ~native_window_message_handler() = default;
    virtual LRESULT handle(const window_message& message) = 0;
};

}  // namespace player::ui
