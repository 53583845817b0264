// Keyboard and mouse state, mouse tracking, the cursor, and input posted by
// tests and scripted runs.
#include <algorithm>

#include "platform/win32/window_system.hpp"

namespace {

using namespace platform::win32;

SHORT key_state_value(BYTE state) {
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

void set_async(window_system& s, UINT key, bool down) {
    BYTE& state = s.async_key_state[key & 0xFF];
    if (down && !(state & 0x80)) state ^= 0x01;
    state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
}

bool async_down(const window_system& s, UINT key) { return s.async_key_state[key & 0xFF] & 0x80; }

WPARAM mouse_keys(const window_system& s) {
    WPARAM keys = 0;
    if (async_down(s, VK_LBUTTON)) keys |= MK_LBUTTON;
    if (async_down(s, VK_RBUTTON)) keys |= MK_RBUTTON;
    if (async_down(s, VK_MBUTTON)) keys |= MK_MBUTTON;
    if (async_down(s, VK_SHIFT)) keys |= MK_SHIFT;
    if (async_down(s, VK_CONTROL)) keys |= MK_CONTROL;
    return keys;
}

// Where input without a target goes.
HWND default_target(window_system& s) {
    for (const auto& [thread, q] : s.queues)
        if (q.focus) return q.focus;
    for (const auto& [thread, q] : s.queues)
        if (q.active) return q.active;
    for (HWND handle : s.creation_order)
        if (s.windows[handle].visible) return handle;
    return s.creation_order.empty() ? nullptr : s.creation_order.front();
}

void post(window_system& s, const window_record& w, HWND window, UINT message, WPARAM w_param, LPARAM l_param,
          std::optional<key_transition> key = {}) {
    post_locked(s, w.thread, MSG{window, message, w_param, l_param, timeGetTime(), {0, 0}, 0}, key);
}

void leave(window_system& s, window_record& w, HWND window) {
    if (s.cursor_window == window) s.cursor_window = nullptr;
    if (!w.track_leave) return;
    w.track_leave = false;
    post(s, w, window, WM_MOUSELEAVE, 0, 0);
}

void post_key(window_system& s, const window_record& w, HWND window, UINT key, bool down) {
    key &= 0xFF;
    const bool was_down = async_down(s, key);
    set_async(s, key, down);
    const bool alt = async_down(s, VK_MENU);
    const bool system = alt || key == VK_MENU || key == VK_F10;
    const LPARAM l_param = 1 | (alt ? LPARAM{1} << 29 : 0) | (was_down ? LPARAM{1} << 30 : 0) |
                           (down ? 0 : static_cast<LPARAM>(std::int32_t(0x80000000)));
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    post(s, w, window, message, key, l_param, key_transition{key, down});
}

void post_button(window_system& s, const window_record& w, HWND window, const scripted_input& input) {
    static constexpr UINT keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    if (input.button < 0 || input.button > 2) return;
    const auto b = static_cast<std::size_t>(input.button);
    set_async(s, keys[b], input.down);
    s.cursor_window = window;
    const bool double_click = input.down && input.double_click && (s.classes[w.atom].style & CS_DBLCLKS);
    // Within each button the messages run DOWN, UP, DBLCLK.
    const UINT message = downs[b] + (input.down ? (double_click ? 2 : 0) : 1);
    post(s, w, window, message, mouse_keys(s), MAKELPARAM(input.x, input.y), key_transition{keys[b], input.down});
}

void resize(HWND window, const scripted_input& input) {
    if (input.size_kind == SIZE_MINIMIZED || input.size_kind == SIZE_MAXIMIZED) {
        ShowWindow(window, input.size_kind == SIZE_MINIMIZED ? SW_MINIMIZE : SW_MAXIMIZE);
        return;
    }
    // The user drags the frame: a size-move loop around the new size.
    RECT frame{0, 0, input.width, input.height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE, 0);
    send_now(window, WM_ENTERSIZEMOVE, 0, 0);
    if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    send_now(window, WM_EXITSIZEMOVE, 0, 0);
}

void change_display(DWORD thread, const scripted_input& input) {
    std::vector<HWND> targets;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        for (HWND handle : s.creation_order)
            if (s.windows[handle].thread == thread) targets.push_back(handle);
    }
    for (HWND handle : targets) send_now(handle, WM_DISPLAYCHANGE, 32, MAKELPARAM(input.width, input.height));
}

}  // namespace

SHORT GetKeyState(int virtual_key) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return key_state_value(s.key_state[static_cast<UINT>(virtual_key) & 0xFF]);
}

SHORT GetAsyncKeyState(int virtual_key) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return key_state_value(s.async_key_state[static_cast<UINT>(virtual_key) & 0xFF]);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (faulted("TrackMouseEvent")) return FALSE;
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& s = windows();
    std::lock_guard guard(s.lock);
    window_record* w = find_window(s, track->hwndTrack);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (track->dwFlags & TME_CANCEL) {
        if (track->dwFlags & TME_LEAVE) w->track_leave = false;
    } else if (track->dwFlags & TME_LEAVE) {
        w->track_leave = true;
        if (s.cursor_window != track->hwndTrack) leave(s, *w, track->hwndTrack);
    }
    return TRUE;
}

int ShowCursor(BOOL show) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    int& count = queue_of(s, GetCurrentThreadId()).cursor_count;
    count += show ? 1 : -1;
    return count;
}

namespace platform::win32 {

bool post_input(const scripted_input& input, HWND target) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    const HWND window = target ? target : default_target(s);
    window_record* w = find_window(s, window);
    if (!w) return false;
    switch (input.type) {
        case input_type::key:
            post_key(s, *w, window, input.key, input.down);
            break;
        case input_type::character:
            post(s, *w, window, WM_CHAR, static_cast<unsigned char>(input.character), 1);
            break;
        case input_type::mouse_move: {
            const RECT c = client_rect_of(*w);
            if (input.x >= 0 && input.y >= 0 && input.x < c.right - c.left && input.y < c.bottom - c.top) {
                s.cursor_window = window;
                post(s, *w, window, WM_MOUSEMOVE, mouse_keys(s), MAKELPARAM(input.x, input.y));
            } else {
                leave(s, *w, window);
            }
            break;
        }
        case input_type::mouse_leave:
            leave(s, *w, window);
            break;
        case input_type::mouse_button:
            post_button(s, *w, window, input);
            break;
        case input_type::mouse_wheel:
            post(s, *w, window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(mouse_keys(s)), input.delta),
                 MAKELPARAM(input.x, input.y));
            break;
        case input_type::close:
            post(s, *w, window, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case input_type::focus_loss:
            // The other process holds the foreground at once; this
            // process hears of it in its next message retrieval.
            s.foreground = foreign_window;
            s.foreign_foreground = true;
            s.foreign_image = input.process;
            queue_of(s, w->thread).incoming.push_back([thread = w->thread] { deactivate_for_other_process(thread); });
            break;
        case input_type::display_change:
            queue_of(s, w->thread).incoming.push_back([thread = w->thread, input] { change_display(thread, input); });
            break;
        case input_type::size:
            queue_of(s, w->thread).incoming.push_back([window, input] { resize(window, input); });
            break;
    }
    s.queue_changed.notify_all();
    return true;
}

void schedule_input(std::uint64_t frame, const scripted_input& input) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    // Kept in frame order; events of one frame in the order scheduled.
    const auto at = std::upper_bound(s.script.begin(), s.script.end(), frame,
                                     [](std::uint64_t f, const scheduled_input& i) { return f < i.frame; });
    s.script.insert(at, {frame, input});
    s.queue_changed.notify_all();
}

void advance_input_frame() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    ++s.frame;
    s.queue_changed.notify_all();
}

std::uint64_t input_frame() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return s.frame;
}

}  // namespace platform::win32
