// Showing, sizing and placing windows; activation, focus and the foreground.
#include <unistd.h>

#include "platform/machine/machine.hpp"
#include "platform/win32/window_system.hpp"

namespace platform::win32 {
namespace {

// The work area of the primary monitor, where a maximised window goes.
RECT primary_work_area() {
    for (const auto& adapter : platform::machine().adapters)
        for (const auto& output : adapter.outputs) {
            if (!output.attached || !output.primary) continue;
            const auto& r = output.work_area.right > output.work_area.left ? output.work_area : output.desktop;
            return {r.left, r.top, r.right, r.bottom};
        }
    return {0, 0, 1920, 1080};
}

WPARAM size_kind(show_state state) {
    switch (state) {
        case show_state::minimized:
            return SIZE_MINIMIZED;
        case show_state::maximized:
            return SIZE_MAXIMIZED;
        default:
            return SIZE_RESTORED;
    }
}

void invalidate_all(window_system& s, HWND window) {
    if (auto* w = find_window(s, window)) {
        const RECT c = client_rect_of(*w);
        w->invalid = {0, 0, c.right - c.left, c.bottom - c.top};
        w->erase = true;
        s.queue_changed.notify_all();
    }
}

}  // namespace

bool on_owner_thread(HWND window, std::function<void()> action) {
    auto& s = windows();
    {
        std::lock_guard guard(s.lock);
        const window_record* w = find_window(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (w->thread != GetCurrentThreadId()) {
            queue_of(s, w->thread).incoming.push_back(std::move(action));
            s.queue_changed.notify_all();
            return true;
        }
    }
    action();
    return true;
}

void send_size_and_move(HWND window, bool size, bool move) {
    RECT client{};
    show_state state = show_state::normal;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        const window_record* w = find_window(s, window);
        if (!w) return;
        client = client_rect_of(*w);
        state = w->state;
    }
    if (size) {
        const bool minimized = state == show_state::minimized;
        send_now(window, WM_SIZE, size_kind(state),
                 minimized ? 0 : MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
    if (move) send_now(window, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
}

HWND move_focus(HWND window) {
    auto& s = windows();
    HWND old = nullptr;
    {
        std::lock_guard guard(s.lock);
        thread_queue& q = queue_of(s, GetCurrentThreadId());
        old = q.focus;
        if (old == window) return old;
        q.focus = window;
    }
    if (old) send_now(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) send_now(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

void activate(HWND window) {
    auto& s = windows();
    HWND old = nullptr;
    bool app_comes_forward = false, minimized = false;
    {
        std::lock_guard guard(s.lock);
        thread_queue& q = queue_of(s, GetCurrentThreadId());
        old = q.active;
        if (old == window) return;
        q.active = window;
        if (window) {
            app_comes_forward = s.foreign_foreground || s.foreground == nullptr;
            s.foreground = window;
            s.foreign_foreground = false;
            if (const auto* w = find_window(s, window)) minimized = w->state == show_state::minimized;
        }
    }
    if (old) {
        send_now(old, WM_NCACTIVATE, FALSE, 0);
        send_now(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window) {
        if (app_comes_forward) send_now(window, WM_ACTIVATEAPP, TRUE, 0);
        send_now(window, WM_NCACTIVATE, TRUE, 0);
        send_now(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
    } else {
        move_focus(nullptr);
    }
}

void deactivate_for_other_process(DWORD) {
    auto& s = windows();
    HWND old = nullptr, old_focus = nullptr;
    {
        std::lock_guard guard(s.lock);
        thread_queue& q = queue_of(s, GetCurrentThreadId());
        old = q.active;
        old_focus = q.focus;
        q.active = nullptr;
        q.focus = nullptr;
    }
    const auto other = reinterpret_cast<LPARAM>(foreign_window);
    if (old) {
        send_now(old, WM_NCACTIVATE, FALSE, 0);
        send_now(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), other);
        send_now(old, WM_ACTIVATEAPP, FALSE, foreign_thread_id);
    }
    if (old_focus) send_now(old_focus, WM_KILLFOCUS, 0, 0);
}

void apply_show(HWND window, int command) {
    auto& s = windows();
    const bool show = command != SW_HIDE;
    bool visibility_changes = false, was_active = false;
    std::optional<show_state> target;
    switch (command) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            target = show_state::minimized;
            break;
        case SW_SHOWMAXIMIZED:
            target = show_state::maximized;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            target = show_state::normal;
            break;
        default:
            break;
    }
    {
        std::lock_guard guard(s.lock);
        const window_record* w = find_window(s, window);
        if (!w) return;
        visibility_changes = w->visible != show;
        was_active = queue_of(s, w->thread).active == window;
    }
    if (visibility_changes) {
        send_now(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        std::lock_guard guard(s.lock);
        if (auto* w = find_window(s, window)) w->visible = show;
        if (show) invalidate_all(s, window);
    }
    bool state_changes = false;
    if (target) {
        std::lock_guard guard(s.lock);
        window_record* w = find_window(s, window);
        if (w && w->state != *target) {
            state_changes = true;
            if (w->state == show_state::normal) w->normal_frame = w->frame;
            w->state = *target;
            if (*target == show_state::normal) {
                w->frame = w->normal_frame;
            } else if (*target == show_state::minimized) {
                w->frame = {-32000, -32000, -32000 + 160, -32000 + 28};
            } else {
                // A maximised frame's borders hang over the monitor's edges;
                // the caption stays on the monitor.
                const RECT area = primary_work_area();
                const RECT in = frame_insets(w->style, false);
                w->frame = {area.left - in.left, area.top - in.left, area.right + in.right, area.bottom + in.bottom};
            }
            invalidate_all(s, window);
        }
    }
    if (state_changes) send_size_and_move(window, true, true);

    const bool activating = command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED || command == SW_SHOW ||
                            command == SW_RESTORE || command == SW_SHOWDEFAULT || command == SW_SHOWMINIMIZED;
    if (show && activating)
        activate(window);
    else if (was_active && (!show || target == show_state::minimized))
        activate(nullptr);
}

}  // namespace platform::win32

using namespace platform::win32;

BOOL ShowWindow(HWND window, int command) {
    bool was_visible = false;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        const window_record* w = find_window(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was_visible = w->visible;
    }
    on_owner_thread(window, [window, command] { apply_show(window, command); });
    return was_visible;
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    if (faulted("SetWindowPos")) return FALSE;
    if (!IsWindow(window)) return FALSE;
    on_owner_thread(window, [=] {
        auto& s = windows();
        WINDOWPOS position{window, insert_after, x, y, width, height, flags};
        send_now(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        bool shown = false, hidden = false, was_active = false;
        {
            std::lock_guard guard(s.lock);
            window_record* w = find_window(s, window);
            if (!w) return;
            RECT frame = w->frame;
            if (!(position.flags & SWP_NOMOVE))
                frame = {position.x, position.y, position.x + (frame.right - frame.left),
                         position.y + (frame.bottom - frame.top)};
            if (!(position.flags & SWP_NOSIZE))
                frame = {frame.left, frame.top, frame.left + position.cx, frame.top + position.cy};
            if (frame.left == w->frame.left && frame.top == w->frame.top) position.flags |= SWP_NOMOVE;
            if (frame.right - frame.left == w->frame.right - w->frame.left &&
                frame.bottom - frame.top == w->frame.bottom - w->frame.top)
                position.flags |= SWP_NOSIZE;
            w->frame = frame;
            if (w->state == show_state::normal) w->normal_frame = frame;
            if (!(position.flags & SWP_NOZORDER)) {
                if (position.hwndInsertAfter == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
                if (position.hwndInsertAfter == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
            }
            shown = (position.flags & SWP_SHOWWINDOW) && !w->visible;
            hidden = (position.flags & SWP_HIDEWINDOW) && w->visible;
            if (shown) w->visible = true;
            if (hidden) w->visible = false;
            if (shown) invalidate_all(s, window);
            was_active = queue_of(s, w->thread).active == window;
        }
        if (hidden && was_active)
            activate(nullptr);
        else if (!(position.flags & SWP_NOACTIVATE) && IsWindowVisible(window))
            activate(window);
        send_now(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    });
    return TRUE;
}

HWND SetActiveWindow(HWND window) {
    HWND old = GetActiveWindow();
    if (window && !IsWindow(window)) return nullptr;
    activate(window);
    return old;
}

HWND GetActiveWindow() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return queue_of(s, GetCurrentThreadId()).active;
}

HWND SetFocus(HWND window) {
    if (window) {
        auto& s = windows();
        std::unique_lock guard(s.lock);
        const window_record* w = find_window(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return nullptr;
        }
        const bool active = queue_of(s, w->thread).active == window;
        guard.unlock();
        if (!active) activate(window);
    }
    const HWND before = GetFocus();
    move_focus(window);
    return before;
}

HWND GetFocus() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return queue_of(s, GetCurrentThreadId()).focus;
}

BOOL SetForegroundWindow(HWND window) {
    if (faulted("SetForegroundWindow")) return FALSE;
    return on_owner_thread(window, [window] { activate(window); });
}

HWND GetForegroundWindow() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return s.foreign_foreground ? foreign_window : s.foreground;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    if (window == foreign_window && s.foreign_foreground) {
        if (process_id) *process_id = foreign_process_id;
        return foreign_thread_id;
    }
    const window_record* w = find_window(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (process_id) *process_id = GetCurrentProcessId();
    return w->thread;
}
