#pragma once
// Registered window messages and their broadcast to every top-level window,
// the way programs tell each other of their progress. Included by
// platform/win32/win32_window.hpp.
#include <string>
#include <vector>

inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF));

// Ids from 0xC000 to 0xFFFF; the same name (compared without case) always
// gives the same id. 0 with ERROR_INVALID_PARAMETER for a null or empty
// name, and on an injected fault under "RegisterWindowMessageA".
UINT RegisterWindowMessageA(LPCSTR name);
UINT RegisterWindowMessageW(LPCWSTR name);

// Calls the procedure at once for a window of this thread and queues it for
// a window of another thread (delivered there during its next message
// retrieval); never waits. HWND_BROADCAST reaches every top-level window.
// Every call is recorded (platform::win32::notify_messages) and, when the
// environment variable PLATFORM_TRACE names a file, appended to it as one
// JSON line: {"call":"SendNotifyMessageA","broadcast":true,"message":49152,
// "name":"...","wParam":0,"lParam":1}. FALSE with ERROR_INVALID_WINDOW_HANDLE
// for an unknown window and on an injected fault under "SendNotifyMessageA".
BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

namespace platform::win32 {

struct notify_record {
    bool broadcast = false;
    UINT message = 0;
    std::string name;  // the registered name, empty for other messages
    WPARAM w_param = 0;
    LPARAM l_param = 0;
};

std::vector<notify_record> notify_messages();
void clear_notify_messages();
// The registered name of a message id, empty when it is not registered.
std::string registered_message_name(UINT message);

}  // namespace platform::win32
