// Per-thread message queues: posting, retrieval in the platform's order,
// translation, dispatch, sending and the default window procedure.
#include <chrono>

#include "platform/win32/window_system.hpp"

namespace platform::win32 {
namespace {

const HWND thread_messages_only = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
const HWND broadcast = reinterpret_cast<HWND>(std::uintptr_t{0xFFFF});

bool matches(HWND filter, UINT first, UINT last, HWND window, UINT message) {
    if (filter == thread_messages_only ? window != nullptr : (filter != nullptr && filter != window)) return false;
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void apply_key_transition(window_system& s, const key_transition& t) {
    BYTE& state = s.key_state[t.key & 0xFF];
    if (t.down && !(state & 0x80)) state ^= 0x01;
    state = static_cast<BYTE>(t.down ? (state | 0x80) : (state & ~0x80));
}

bool down(const window_system& s, UINT key) { return s.key_state[key] & 0x80; }

// The character a key gives under the retrieved key state; 0 for none.
char character_of(const window_system& s, UINT key) {
    const bool shift = down(s, VK_SHIFT);
    if (key >= 'A' && key <= 'Z') {
        if (down(s, VK_CONTROL)) return static_cast<char>(key - 'A' + 1);
        const bool upper = shift != ((s.key_state[VK_CAPITAL] & 0x01) != 0);
        return static_cast<char>(upper ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') return shift ? ")!@#$%^&*("[key - '0'] : static_cast<char>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + key - VK_NUMPAD0);
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 0x1B;
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return '\t';
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        case VK_OEM_COMMA:
            return shift ? '<' : ',';
        case VK_OEM_PERIOD:
            return shift ? '>' : '.';
        default:
            return 0;
    }
}

bool has_work(window_system& s, DWORD thread) {
    thread_queue& q = queue_of(s, thread);
    if (!q.posted.empty() || !q.incoming.empty() || q.quit) return true;
    for (const auto& [handle, w] : s.windows)
        if (w.thread == thread && w.visible && !is_empty(w.invalid)) return true;
    for (const auto& due : s.script)
        if (due.frame <= s.frame) return true;
    return false;
}

}  // namespace

LRESULT send_now(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    WNDPROC procedure = nullptr;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        const window_record* w = find_window(s, window);
        if (!w) return 0;
        if (w->thread != GetCurrentThreadId()) {
            queue_of(s, w->thread).incoming.push_back([=] { send_now(window, message, w_param, l_param); });
            s.queue_changed.notify_all();
            return 0;
        }
        procedure = w->procedure;
    }
    return procedure(window, message, w_param, l_param);
}

void deliver_incoming() {
    load_script_from_environment_once();
    auto& s = windows();
    std::vector<scripted_input> due;
    {
        std::lock_guard guard(s.lock);
        std::erase_if(s.script, [&](const scheduled_input& i) {
            if (i.frame > s.frame) return false;
            due.push_back(i.input);
            return true;
        });
    }
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (post_input(due[i])) continue;
        // No window to take it yet: it waits, in order, for one.
        std::lock_guard guard(s.lock);
        for (std::size_t k = due.size(); k-- > i;) s.script.insert(s.script.begin(), {s.frame, due[k]});
        break;
    }
    const DWORD self = GetCurrentThreadId();
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard guard(s.lock);
            auto& incoming = queue_of(s, self).incoming;
            if (incoming.empty()) return;
            action = std::move(incoming.front());
            incoming.pop_front();
        }
        action();
    }
}

}  // namespace platform::win32

using namespace platform::win32;

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    deliver_incoming();
    auto& s = windows();
    std::lock_guard guard(s.lock);
    thread_queue& q = queue_of(s, GetCurrentThreadId());
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!matches(window, first, last, it->message.hwnd, it->message.message)) continue;
        *message = it->message;
        if (remove & PM_REMOVE) {
            if (it->key) apply_key_transition(s, *it->key);
            q.posted.erase(it);
        }
        return TRUE;
    }
    if (q.quit && window != nullptr && window != thread_messages_only) {
        // A window filter never sees WM_QUIT.
    } else if (q.quit && matches(window, first, last, nullptr, WM_QUIT)) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, timeGetTime(), {0, 0}, 0};
        if (remove & PM_REMOVE) q.quit = false;
        return TRUE;
    }
    for (HWND handle : s.creation_order) {
        const window_record& w = s.windows[handle];
        if (w.thread != GetCurrentThreadId() || !w.visible || is_empty(w.invalid)) continue;
        if (!matches(window, first, last, handle, WM_PAINT)) continue;
        // Made up while a region is invalid; BeginPaint validates it.
        *message = MSG{handle, WM_PAINT, 0, 0, timeGetTime(), {0, 0}, 0};
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
    if (faulted("GetMessageA")) return -1;
    if (!message || (window != nullptr && window != thread_messages_only && !IsWindow(window))) {
        SetLastError(message ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (;;) {
        if (PeekMessageA(message, window, first, last, PM_REMOVE)) return message->message == WM_QUIT ? 0 : 1;
        auto& s = windows();
        std::unique_lock guard(s.lock);
        // Posts from other threads wake the wait; the timeout only guards
        // against a filter that keeps excluding what is queued.
        s.queue_changed.wait_for(guard, std::chrono::milliseconds(50),
                                 [&] { return has_work(s, GetCurrentThreadId()); });
    }
}

BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    const UINT m = message->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        if (const char c = character_of(s, static_cast<UINT>(message->wParam) & 0xFF)) {
            MSG character{message->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                          static_cast<WPARAM>(static_cast<unsigned char>(c)), message->lParam, message->time,
                          message->pt, 0};
            // Retrieved next, before anything posted after the key.
            queue_of(s, GetCurrentThreadId()).posted.push_front({character, std::nullopt});
        }
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || message->hwnd == nullptr) return 0;
    WNDPROC procedure = nullptr;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        const window_record* w = find_window(s, message->hwnd);
        if (!w || w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        procedure = w->procedure;
    }
    return procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (faulted("PostMessageA")) return FALSE;
    auto& s = windows();
    std::lock_guard guard(s.lock);
    const MSG m{window, message, w_param, l_param, timeGetTime(), {0, 0}, 0};
    if (window == nullptr) {
        post_locked(s, GetCurrentThreadId(), m);
        return TRUE;
    }
    if (window == broadcast) {
        for (HWND handle : s.creation_order) {
            MSG copy = m;
            copy.hwnd = handle;
            post_locked(s, s.windows[handle].thread, copy);
        }
        return TRUE;
    }
    const window_record* w = find_window(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    post_locked(s, w->thread, m);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM w_param, LPARAM l_param) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    post_locked(s, thread_id, MSG{nullptr, message, w_param, l_param, timeGetTime(), {0, 0}, 0});
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    thread_queue& q = queue_of(s, GetCurrentThreadId());
    q.quit = true;
    q.quit_code = exit_code;
    s.queue_changed.notify_all();
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (!IsWindow(window)) return 0;
    return send_now(window, message, w_param, l_param);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    switch (message) {
        case WM_NCCREATE:
        case WM_NCACTIVATE:
            return TRUE;
        case WM_NCCALCSIZE:
            if (l_param) {
                auto* r = reinterpret_cast<RECT*>(l_param);
                const RECT in = frame_insets(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), false);
                *r = {r->left + in.left, r->top + in.top, r->right - in.right, r->bottom - in.bottom};
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            if (BeginPaint(window, &paint)) EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND: {
            // Erased only with a class background brush.
            auto& s = windows();
            std::lock_guard guard(s.lock);
            const window_record* w = find_window(s, window);
            return w && s.classes[w->atom].background != nullptr;
        }
        case WM_ACTIVATE:
            if (LOWORD(w_param) != WA_INACTIVE && HIWORD(w_param) == 0) move_focus(window);
            return 0;
        case WM_SYSCOMMAND:
            switch (w_param & 0xFFF0) {
                case SC_CLOSE:
                    SendMessageA(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(window, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SYSKEYDOWN:
            if (w_param == VK_F4 && (l_param & (LPARAM{1} << 29))) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (l_param) {
                const auto* position = reinterpret_cast<const WINDOWPOS*>(l_param);
                send_size_and_move(window, !(position->flags & SWP_NOSIZE), !(position->flags & SWP_NOMOVE));
            }
            return 0;
        default:
            return 0;
    }
}

// The wide calls share the narrow calls' queues and default processing:
// messages carry the same values either way here.
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    return PeekMessageA(message, window, first, last, remove);
}

LRESULT DispatchMessageW(const MSG* message) { return DispatchMessageA(message); }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    return DefWindowProcA(window, message, w_param, l_param);
}
