// Invalid regions and painting. A region is kept as its bounding rectangle
// in client coordinates.
#include <algorithm>

#include "platform/win32/window_system.hpp"

namespace {

using namespace platform::win32;

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT client_of(const window_record& w) {
    const RECT c = client_rect_of(w);
    return {0, 0, c.right - c.left, c.bottom - c.top};
}

RECT unite(const RECT& a, const RECT& b) {
    if (is_empty(a)) return b;
    if (is_empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void invalidate(window_record& w, const RECT* rect, bool erase) {
    const RECT client = client_of(w);
    const RECT r = rect ? intersect(*rect, client) : client;
    if (is_empty(r)) return;
    w.invalid = unite(w.invalid, r);
    w.erase = w.erase || erase;
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (faulted("InvalidateRect")) return FALSE;
    auto& s = windows();
    std::lock_guard guard(s.lock);
    if (window == nullptr) {
        for (auto& [handle, w] : s.windows)
            if (w.thread == GetCurrentThreadId()) invalidate(w, nullptr, erase != FALSE);
    } else if (window_record* w = find_window(s, window)) {
        invalidate(*w, rect, erase != FALSE);
    } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    s.queue_changed.notify_all();
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    window_record* w = find_window(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A bounding box can only shrink to nothing: validate when covered.
    const bool covered = !rect || (rect->left <= w->invalid.left && rect->top <= w->invalid.top &&
                                   rect->right >= w->invalid.right && rect->bottom >= w->invalid.bottom);
    if (covered) {
        w->invalid = {};
        w->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    auto& s = windows();
    std::lock_guard guard(s.lock);
    const window_record* w = find_window(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool any = !is_empty(w->invalid);
    if (rect) *rect = any ? w->invalid : RECT{0, 0, 0, 0};
    return any;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (faulted("BeginPaint")) return nullptr;
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool erase = false;
    HDC dc = nullptr;
    {
        auto& s = windows();
        std::lock_guard guard(s.lock);
        window_record* w = find_window(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        *paint = PAINTSTRUCT{};
        paint->rcPaint = is_empty(w->invalid) ? RECT{0, 0, 0, 0} : w->invalid;
        erase = w->erase;
        w->invalid = {};
        w->erase = false;
        dc = reinterpret_cast<HDC>(reinterpret_cast<std::uintptr_t>(window) + 0x8);
    }
    paint->hdc = dc;
    paint->fErase = erase ? send_now(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 : FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }
