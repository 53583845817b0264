// The shared state of the window stand-in and the helpers over it.
#include "platform/win32/window_system.hpp"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

#include "platform/machine/faults.hpp"

namespace platform::win32 {

window_system& windows() {
    static auto* instance = new window_system;  // outlives static destruction
    return *instance;
}

bool faulted(const char* call) {
    if (auto fault = platform::take_fault(call)) {
        SetLastError(static_cast<DWORD>(*fault));
        return true;
    }
    return false;
}

window_record* find_window(window_system& s, HWND window) {
    auto it = s.windows.find(window);
    return it == s.windows.end() ? nullptr : &it->second;
}

thread_queue& queue_of(window_system& s, DWORD thread) { return s.queues[thread]; }

RECT frame_insets(DWORD style, bool menu) {
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = 8;
    else if (style & WS_DLGFRAME)
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    LONG top = frame;
    if ((style & WS_CAPTION) == WS_CAPTION) top += 23;
    if (menu) top += 20;
    return {frame, top, frame, frame};
}

RECT client_rect_of(const window_record& w) {
    const RECT in = frame_insets(w.style, false);
    RECT r{w.frame.left + in.left, w.frame.top + in.top, w.frame.right - in.right, w.frame.bottom - in.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void post_locked(window_system& s, DWORD thread, const MSG& message, std::optional<key_transition> key) {
    queue_of(s, thread).posted.push_back({message, key});
    s.queue_changed.notify_all();
}

void erase_messages_of(window_system& s, HWND window) {
    for (auto& [thread, q] : s.queues) {
        std::erase_if(q.posted, [window](const queued_message& m) { return m.message.hwnd == window; });
        if (q.active == window) q.active = nullptr;
        if (q.focus == window) q.focus = nullptr;
    }
}

void reset_windows() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    s.windows.clear();
    s.creation_order.clear();
    s.classes.clear();
    s.queues.clear();
    s.foreground = nullptr;
    s.foreign_foreground = false;
    s.foreign_image.clear();
    s.key_state.fill(0);
    s.async_key_state.fill(0);
    s.cursor_window = nullptr;
    s.script.clear();
    s.frame = 0;
    s.script_loaded = true;  // a test starts without the environment's script
    s.message_boxes.clear();
    s.mouse_events.clear();
    s.screen_saver_active = true;
    s.dpi_awareness = nullptr;
}

}  // namespace platform::win32

HMODULE GetModuleHandleA(LPCSTR module_name) {
    if (module_name != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The main program is the loader's first object; its handle is its
    // lowest loaded address, as for the other module functions.
    std::uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            std::uintptr_t low = ~std::uintptr_t{0};
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    low = std::min<std::uintptr_t>(low, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            *static_cast<std::uintptr_t*>(data) = low;
            return 1;
        },
        &base);
    return reinterpret_cast<HMODULE>(base);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
    if (platform::win32::faulted("AdjustWindowRectEx")) return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT in = platform::win32::frame_insets(style, menu != FALSE);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL AdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD, UINT dpi) {
    if (platform::win32::faulted("AdjustWindowRectExForDpi")) return FALSE;
    if (!rect || dpi == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT in = platform::win32::frame_insets(style, menu != FALSE);
    // Rounded to the nearest pixel, as the platform scales its metrics.
    const auto scale = [dpi](LONG value) {
        return static_cast<LONG>((static_cast<std::int64_t>(value) * dpi + USER_DEFAULT_SCREEN_DPI / 2) /
                                 USER_DEFAULT_SCREEN_DPI);
    };
    rect->left -= scale(in.left);
    rect->top -= scale(in.top);
    rect->right += scale(in.right);
    rect->bottom += scale(in.bottom);
    return TRUE;
}

BOOL SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context) {
    if (platform::win32::faulted("SetProcessDpiAwarenessContext")) return FALSE;
    const auto value = reinterpret_cast<std::intptr_t>(context);
    if (value < -5 || value > -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& s = platform::win32::windows();
    std::lock_guard guard(s.lock);
    if (s.dpi_awareness != nullptr) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.dpi_awareness = context;
    return TRUE;
}

UINT GetDpiForWindow(HWND window) {
    if (window == platform::win32::desktop_window) return USER_DEFAULT_SCREEN_DPI;
    auto& s = platform::win32::windows();
    std::lock_guard guard(s.lock);
    if (!platform::win32::find_window(s, window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return USER_DEFAULT_SCREEN_DPI;
}

namespace platform::win32 {

DPI_AWARENESS_CONTEXT process_dpi_awareness() {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    return s.dpi_awareness;
}

}  // namespace platform::win32
