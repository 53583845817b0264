#include "engine/player/player_ui/dx/win32_window.hpp"

#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/win32_error.hpp"

namespace player::ui {

win32_window::win32_window(win32_window_creation_info info) : position_(info) {
    const DWORD style = info.popup ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    RECT frame{0, 0, info.width, info.height};
    if (!AdjustWindowRectEx(&frame, style, FALSE, WS_EX_LEFT)) throw zel::win32_error("AdjustWindowRectEx");

    input_state_ = std::make_unique<input_state>(this);
    event_builder_ = std::make_unique<event_builder>(this, *input_state_, zel::logging::log_registry::instance());
    native_window_ = std::make_unique<native_window>(*event_builder_, window_class::acquire(info.icon));

    native_window* created = native_window_.get();
    arm_creation_hook(*created, [created](HWND hwnd, const CREATESTRUCTA&) { created->attach(hwnd); });
    const HWND hwnd =
        CreateWindowExA(WS_EX_LEFT, MAKEINTATOM(native_window_->window_class_of()->atom()), title_.c_str(), style,
                        info.x, info.y, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
    const DWORD error = GetLastError();
    disarm_creation_hook();
    if (!hwnd) throw zel::win32_error(static_cast<int>(error), "CreateWindowEx");
    // A window whose attachment failed in the hook is still ours to destroy.
    if (!native_window_->hwnd()) native_window_->attach(hwnd);

    if (info.popup) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    mouse_leave_handler_ = std::make_unique<detail::mouse_leave_handler>(*native_window_);
    event_builder_->set_native_window(native_window_.get());
}

win32_window::~win32_window() = default;

void win32_window::forward(zel::ui::events::window_event& e) {
    if (contents_) contents_->on_window_event(e);
}

void win32_window::on_display_resolution_changed(zel::ui::events::display_resolution_changed& e) { forward(e); }

void win32_window::on_keyboard_focus(zel::ui::events::keyboard_focus_event& e) {
    flags_.focused = e.gained;
    forward(e);
}

void win32_window::on_show(zel::ui::events::window_show_event& e) {
    flags_.shown = e.shown;
    forward(e);
}

void win32_window::on_activate(zel::ui::events::activate_event& e) {
    flags_.active = e.active;
    forward(e);
}

void win32_window::on_size(zel::ui::events::size_event& e) {
    flags_.size_kind = e.kind;
    forward(e);
}

void win32_window::on_mouse_capture_lost(zel::ui::events::mouse_capture_lost_event& e) { forward(e); }
void win32_window::on_draw(zel::ui::events::draw_event& e) { forward(e); }
void win32_window::on_close(zel::ui::events::window_close_event& e) { forward(e); }

HWND win32_window::native_handle() { return native_window_->hwnd(); }

void win32_window::on_input_event(zel::ui::events::input_event& e) {
    // Messages sent during creation come before the handler exists.
    if (mouse_leave_handler_) e.dispatch(*mouse_leave_handler_);
    if (contents_) contents_->on_input_event(e);
}

zel::ui::window_size win32_window::client_size() {
    RECT client{};
    if (!GetClientRect(native_handle(), &client)) throw zel::win32_error("GetClientRect");
    return {client.right - client.left, client.bottom - client.top};
}

int win32_window::show_cursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

void win32_window::invalidate() {
    if (!InvalidateRect(native_handle(), nullptr, FALSE)) throw zel::win32_error("InvalidateRect");
}

int win32_window::show_message(const std::string& text, const std::string& caption) {
    return MessageBoxA(native_handle(), text.c_str(), caption.c_str(),
                       MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONWARNING);
}

}  // namespace player::ui
