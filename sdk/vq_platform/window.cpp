#include "sdk/vq_platform/window.hpp"

#include <stdexcept>

#include "sdk/vq_platform/display_placement.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_platform {
namespace {

constexpr DWORD fixed_size_style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

}  // namespace

window::window(const window_class& window_class, event_handler* handler, std::int32_t requested_width,
               std::int32_t requested_height, bool popup, const std::string& title, const std::string& display_id)
    : window_class_(&window_class), popup_(popup) {
    // Ignored when the program set its awareness before: it is per process.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);

    int x = popup ? 0 : CW_USEDEFAULT;
    int y = popup ? 0 : CW_USEDEFAULT;
    std::int32_t width = 0;
    std::int32_t height = 0;
    display_placement placement;
    if (!display_id.empty() && find_display(display_id, placement)) {
        x = placement.x;
        y = placement.y;
        width = placement.width;
        height = placement.height;
        display_id_ = placement.display_id;
        device_name_ = placement.device_name;
    } else {
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        width = desktop.right;
        height = desktop.bottom;
    }
    if (!popup && requested_width != 0 && requested_height != 0) {
        width = requested_width;
        height = requested_height;
    }

    const DWORD style = popup ? WS_POPUP : fixed_size_style;
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, style, FALSE);
    const int window_width = frame.right - frame.left;
    const int window_height = frame.bottom - frame.top;
    handle_ = CreateWindowExW(0, window_class.name().c_str(), L"", style, x, y, window_width, window_height, nullptr,
                              nullptr, window_class.instance(), nullptr);
    if (!handle_) {
        // Without a window nothing can be shown or presented: say why here
        // rather than fail later on a null handle.
        const DWORD error = GetLastError();
        throw std::runtime_error(vq_gfx::format_hresult_error_report(
            __FILE__, __LINE__, __PRETTY_FUNCTION__,
            "CreateWindowExW(0, window_class.name().c_str(), L\"\", style, x, y, window_width, window_height, nullptr, "
            "nullptr, window_class.instance(), nullptr)",
            error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL));
    }
    SetWindowTextA(handle_, title.c_str());

    const UINT dpi = GetDpiForWindow(handle_);
    RECT scaled{0, 0, width, height};
    if (AdjustWindowRectExForDpi(&scaled, style, FALSE, 0, dpi))
        SetWindowPos(handle_, nullptr, 0, 0, scaled.right - scaled.left, scaled.bottom - scaled.top,
                     SWP_NOZORDER | SWP_NOMOVE);
    if (handler) SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handler));

    RECT client{};
    if (GetClientRect(handle_, &client)) {
        width_ = client.right - client.left;
        height_ = client.bottom - client.top;
    }
}

window::~window() {
    if (handle_) DestroyWindow(handle_);
}

LRESULT window_procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    auto* handler = reinterpret_cast<event_handler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const event e = translate_event(message, w_param, l_param);
    if (!handler || e.type == event_type::none || !handler->handle(e))
        return DefWindowProcW(window, message, w_param, l_param);
    if (e.type == event_type::close || (e.type == event_type::key && e.key.pressed && e.key.code == key_code::escape))
        PostQuitMessage(0);
    return 0;
}

void run_message_loop(std::function<bool()> frame) {
    MSG message{};
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (message.message == WM_QUIT) return;
        }
        if (!frame()) return;
    }
}

}  // namespace vq_platform
