// Window creation and destruction, the creation hooks and what a window
// tells about itself.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/win32/window_system.hpp"

namespace {

using platform::win32::faulted;
using platform::win32::find_window;
using platform::win32::window_record;
using platform::win32::windows;

// Drops a window that never finished its creation.
void forget_window(HWND window) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    if (auto* w = find_window(s, window)) s.classes[w->atom].windows -= 1;
    platform::win32::erase_messages_of(s, window);
    std::erase(s.creation_order, window);
    s.windows.erase(window);
}

// Reads one field of a live window under the lock; false (with
// ERROR_INVALID_WINDOW_HANDLE) when the handle names none.
template <class F>
bool read_window(HWND window, F&& read) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    const window_record* w = find_window(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    read(*w);
    return true;
}

// The same for changing a field.
template <class F>
bool change_window(HWND window, F&& change) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    window_record* w = find_window(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    change(*w);
    return true;
}

}  // namespace

namespace {

// Creation shared by the narrow and the wide call; `call` names the fault
// it takes.
HWND create_window(const char* call, DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                   int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (faulted(call)) return nullptr;
    if (parent != nullptr || (style & WS_CHILD)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 1280;
        height = 720;
    }
    auto& s = windows();
    HWND window = nullptr;
    std::vector<platform::win32::hook_record> hooks;
    {
        std::lock_guard guard(s.lock);
        const ATOM atom = platform::win32::class_for_creation(s, class_name, instance);
        if (atom == 0) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        window = reinterpret_cast<HWND>(s.next_window);
        s.next_window += 0x10;
        window_record w;
        w.atom = atom;
        w.procedure = s.classes[atom].procedure;
        w.thread = GetCurrentThreadId();
        w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w.ex_style = ex_style;
        w.title = window_name ? window_name : "";
        w.frame = {x, y, x + width, y + height};
        w.normal_frame = w.frame;
        s.windows[window] = w;
        s.classes[atom].windows += 1;
        s.creation_order.push_back(window);
        hooks = platform::win32::queue_of(s, w.thread).hooks;
    }

    CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         window_name, class_name, ex_style};
    CBT_CREATEWNDA cbt{&create, HWND_TOP};
    if (!hooks.empty() &&
        hooks.back().procedure(HCBT_CREATEWND, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&cbt))) {
        forget_window(window);
        return nullptr;
    }
    // A hook may move or size the window before its procedure sees it.
    {
        std::lock_guard guard(s.lock);
        if (auto* w = find_window(s, window)) {
            w->frame = {create.x, create.y, create.x + create.cx, create.y + create.cy};
            w->normal_frame = w->frame;
        }
    }

    using platform::win32::send_now;
    if (!send_now(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        send_now(window, WM_NCDESTROY, 0, 0);
        forget_window(window);
        return nullptr;
    }
    RECT calc{};
    read_window(window, [&](const window_record& w) { calc = w.frame; });
    send_now(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (send_now(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    RECT client{};
    if (!read_window(window, [&](const window_record& w) { client = platform::win32::client_rect_of(w); }))
        return nullptr;
    send_now(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    send_now(window, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    if (style & WS_VISIBLE)
        ShowWindow(window, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_MINIMIZE : SW_SHOW);
    return IsWindow(window) ? window : nullptr;
}

}  // namespace

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return create_window("CreateWindowExA", ex_style, class_name, window_name, style, x, y, width, height, parent,
                         menu, instance, param);
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    std::string class_text;
    const LPCSTR narrow_class = platform::win32::narrow_class_name(class_name, class_text);
    const std::string title = window_name ? platform::win32::narrow(window_name) : std::string();
    return create_window("CreateWindowExW", ex_style, narrow_class, window_name ? title.c_str() : nullptr, style, x,
                         y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND window) {
    if (faulted("DestroyWindow")) return FALSE;
    auto& s = windows();
    bool was_active = false, was_focus = false;
    {
        std::lock_guard guard(s.lock);
        window_record* w = find_window(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying) return TRUE;
        w->destroying = true;
        w->visible = false;
        const auto& q = platform::win32::queue_of(s, w->thread);
        was_active = q.active == window;
        was_focus = q.focus == window;
    }
    if (was_active)
        platform::win32::activate(nullptr);
    else if (was_focus)
        platform::win32::move_focus(nullptr);
    platform::win32::send_now(window, WM_DESTROY, 0, 0);
    platform::win32::send_now(window, WM_NCDESTROY, 0, 0);
    forget_window(window);
    std::lock_guard guard(s.lock);
    if (s.foreground == window) s.foreground = nullptr;
    if (s.cursor_window == window) s.cursor_window = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND window) { return read_window(window, [](const window_record&) {}); }

BOOL IsWindowVisible(HWND window) {
    bool visible = false;
    read_window(window, [&](const window_record& w) { visible = w.visible; });
    return visible;
}

BOOL IsIconic(HWND window) {
    bool iconic = false;
    read_window(window, [&](const window_record& w) { iconic = w.state == platform::win32::show_state::minimized; });
    return iconic;
}

BOOL IsZoomed(HWND window) {
    bool zoomed = false;
    read_window(window, [&](const window_record& w) { zoomed = w.state == platform::win32::show_state::maximized; });
    return zoomed;
}

LONG GetWindowLongA(HWND window, int index) {
    LONG value = 0;
    read_window(window, [&](const window_record& w) {
        DWORD style = w.style | (w.visible ? WS_VISIBLE : 0);
        if (w.state == platform::win32::show_state::minimized) style |= WS_MINIMIZE;
        if (w.state == platform::win32::show_state::maximized) style |= WS_MAXIMIZE;
        if (index == GWL_STYLE) value = static_cast<LONG>(style);
        if (index == GWL_EXSTYLE) value = static_cast<LONG>(w.ex_style);
    });
    return value;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
    int copied = 0;
    read_window(window, [&](const window_record& w) {
        if (!text || size <= 0) return;
        const auto n = std::min<std::size_t>(w.title.size(), static_cast<std::size_t>(size) - 1);
        std::memcpy(text, w.title.data(), n);
        text[n] = 0;
        copied = static_cast<int>(n);
    });
    return copied;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE) return GetWindowLongA(window, index);
    LONG_PTR value = 0;
    if (!read_window(window, [&](const window_record& w) { value = w.user_data; })) return 0;
    if (index != GWLP_USERDATA) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    if (faulted("SetWindowLongPtrW")) return 0;
    const bool known_index = index == GWLP_USERDATA;
    LONG_PTR previous = 0;
    if (!change_window(window, [&](window_record& w) {
            if (known_index) previous = std::exchange(w.user_data, value);
        }))
        return 0;
    // The previous value can be 0 too: callers tell by the last error.
    SetLastError(known_index ? ERROR_SUCCESS : ERROR_INVALID_INDEX);
    return previous;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (faulted("SetWindowTextA")) return FALSE;
    return change_window(window, [&](window_record& w) { w.title = text ? text : ""; });
}

HWND GetDesktopWindow() { return platform::win32::desktop_window; }

BOOL GetClientRect(HWND window, RECT* rect) {
    if (faulted("GetClientRect")) return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return read_window(window, [&](const window_record& w) {
        const RECT c = platform::win32::client_rect_of(w);
        *rect = w.state == platform::win32::show_state::minimized
                    ? RECT{0, 0, 0, 0}
                    : RECT{0, 0, c.right - c.left, c.bottom - c.top};
    });
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (window == platform::win32::desktop_window) {
        *rect = platform::win32::primary_monitor_rect();
        return TRUE;
    }
    return read_window(window, [&](const window_record& w) { *rect = w.frame; });
}

// ---- hooks ----------------------------------------------------------------------------------------

HHOOK SetWindowsHookExA(int id, HOOKPROC procedure, HINSTANCE module, DWORD thread_id) {
    if (faulted("SetWindowsHookExA")) return nullptr;
    if (id != WH_CBT) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    const DWORD self = GetCurrentThreadId();
    if (!procedure || module != nullptr || (thread_id != 0 && thread_id != self)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& s = windows();
    std::lock_guard guard(s.lock);
    HHOOK hook = reinterpret_cast<HHOOK>(s.next_hook);
    s.next_hook += 0x10;
    platform::win32::queue_of(s, self).hooks.push_back({hook, procedure});
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    if (faulted("UnhookWindowsHookEx")) return FALSE;
    auto& s = windows();
    std::lock_guard guard(s.lock);
    for (auto& [thread, q] : s.queues) {
        auto it = std::find_if(q.hooks.begin(), q.hooks.end(), [hook](const auto& h) { return h.handle == hook; });
        if (it != q.hooks.end()) {
            q.hooks.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM w_param, LPARAM l_param) {
    HOOKPROC next = nullptr;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        const auto& hooks = platform::win32::queue_of(s, GetCurrentThreadId()).hooks;
        for (std::size_t i = 1; i < hooks.size(); ++i)
            if (hooks[i].handle == hook) next = hooks[i - 1].procedure;
    }
    return next ? next(code, w_param, l_param) : 0;
}
