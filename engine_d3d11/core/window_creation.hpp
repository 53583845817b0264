#pragma once
// Window-class registration and window creation for the Direct3D 11
// workload window. Creation hands the new window's handle to its owner
// through a creation hook before the window procedure sees any message.
#include <cstdint>

#include <boost/function.hpp>

#include "platform/win32/win32.hpp"

namespace zel::win32::inline d3d11 {

struct window_class {
    HINSTANCE instance = nullptr;
    ATOM atom = 0;
};

// Called from the creation hook with the new window and its creation
// record, before the window procedure runs.
using window_creation_callback = boost::function<void(HWND, const CREATESTRUCTA&)>;

struct window_creation_parameters {
    DWORD ex_style = 0;
    LPCSTR class_name = nullptr;
    LPCSTR window_name = nullptr;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LPVOID parameter = nullptr;
    const window_creation_callback* callback = nullptr;  // optional
};

// Registers a class of style CS_DBLCLKS with the given window procedure
// (the workload's), no extra bytes, background or menu. A zero atom throws
// zel::win32_error "RegisterClassEx".
window_class register_window_class(HINSTANCE instance, WNDPROC procedure, HICON icon, HCURSOR cursor,
                                   LPCSTR class_name, HICON small_icon);

// CreateWindowExA with the parameters, the hook storing the new handle and
// calling the callback; an exception the callback throws is logged, never
// passed on. No hook is left installed, whatever happens. Throws
// zel::win32_error "SetWindowsHookEx" or "CreateWindowEx".
HWND create_window(const window_creation_parameters& parameters);

// Ends painting begun with BeginPaint when its scope ends.
class paint_scope {
public:
    explicit paint_scope(HWND window);
    ~paint_scope();
    paint_scope(const paint_scope&) = delete;
    paint_scope& operator=(const paint_scope&) = delete;

    bool painting() const { return m_dc != nullptr; }
    const PAINTSTRUCT& paint() const { return m_paint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc = nullptr;
};

}  // namespace zel::win32::inline d3d11
