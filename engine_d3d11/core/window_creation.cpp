#include "engine_d3d11/core/window_creation.hpp"

#include <exception>
#include <string>

#include "engine/zel/win32_error.hpp"
#include "engine_d3d11/core/log_helpers.hpp"

namespace zel::win32::inline d3d11 {
namespace {

// One per process: windows are created one at a time on their thread.
struct creation_hook_state {
    HHOOK hook = nullptr;
    HWND* created = nullptr;  // receives the handle of the window being made
    const window_creation_callback* callback = nullptr;
};

creation_hook_state& hook_state() {
    static creation_hook_state state;
    return state;
}

LRESULT creation_hook(int code, WPARAM w_param, LPARAM l_param) {
    auto& state = hook_state();
    if (code == HCBT_CREATEWND && state.created) {
        const auto window = reinterpret_cast<HWND>(w_param);
        *state.created = window;
        state.created = nullptr;
        const auto* creation = reinterpret_cast<const CBT_CREATEWNDA*>(l_param);
        if (state.callback && !state.callback->empty() && creation && creation->lpcs) {
            // An exception must not unwind through the system's creation.
            try {
                (*state.callback)(window, *creation->lpcs);
            } catch (const std::exception& e) {
                const std::string text = std::string("Preventing exception from leaving window creation hook: ") + e.what();
                zel::logging::log_error(text.c_str());
            }
        }
    }
    return CallNextHookEx(state.hook, code, w_param, l_param);
}

void arm_creation_hook(HWND* created, const window_creation_callback* callback) {
    auto& state = hook_state();
    if (state.created == created) return;
    state.callback = callback;
    if (!state.hook) {
        state.hook = SetWindowsHookExA(WH_CBT, creation_hook, nullptr, GetCurrentThreadId());
        if (!state.hook) throw zel::win32_error("SetWindowsHookEx");
    }
    state.created = created;
}

// Removes the hook on every way out of create_window.
class hook_removal {
public:
    hook_removal() = default;
    ~hook_removal() {
        auto& state = hook_state();
        if (state.hook) UnhookWindowsHookEx(state.hook);
        state = creation_hook_state{};
    }
    hook_removal(const hook_removal&) = delete;
    hook_removal& operator=(const hook_removal&) = delete;
};

}  // namespace

window_class register_window_class(HINSTANCE instance, WNDPROC procedure, HICON icon, HCURSOR cursor,
                                   LPCSTR class_name, HICON small_icon) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS;
    description.lpfnWndProc = procedure;
    description.hInstance = instance;
    description.hIcon = icon;
    description.hCursor = cursor;
    description.lpszClassName = class_name;
    description.hIconSm = small_icon;
    const ATOM atom = RegisterClassExA(&description);
    if (atom == 0) throw zel::win32_error("RegisterClassEx");
    return {instance, atom};
}

HWND create_window(const window_creation_parameters& p) {
    HWND created = nullptr;
    HWND result = nullptr;
    DWORD error = 0;
    {
        hook_removal removal;
        arm_creation_hook(&created, p.callback);
        result = CreateWindowExA(p.ex_style, p.class_name, p.window_name, p.style, p.x, p.y, p.width, p.height,
                                 p.parent, p.menu, p.instance, p.parameter);
        // Read before the hook's removal can change it.
        if (!result) error = GetLastError();
    }
    if (!result) throw zel::win32_error(static_cast<int>(error), "CreateWindowEx");
    return created ? created : result;
}

paint_scope::paint_scope(HWND window) : m_window(window) { m_dc = BeginPaint(window, &m_paint); }

paint_scope::~paint_scope() {
    if (m_dc) EndPaint(m_window, &m_paint);
}

}  // namespace zel::win32::inline d3d11
