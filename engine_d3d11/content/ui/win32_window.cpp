#include "engine_d3d11/content/ui/win32_window.hpp"

#include "engine/zel/win32_error.hpp"

namespace content::ui {

win32_window::win32_window(const window_parameters& parameters, zel::logging::log_registry& log)
    : parameters_(parameters) {
    RECT outer{0, 0, parameters.client_width, parameters.client_height};
    if (!AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0)) throw zel::win32_error("AdjustWindowRectEx");
    context_ = std::make_unique<input_context>(this);
    builder_ = std::make_unique<event_builder>(*context_, log);
    builder_->set_target(this);
    native_ = std::make_unique<native_window>(parameters.x, parameters.y, outer.right - outer.left,
                                              outer.bottom - outer.top, parameters.icon, *builder_);
    leave_handler_ = std::make_unique<detail::mouse_leave_handler>(*native_);
}

win32_window::~win32_window() {
    leave_handler_.reset();
    contents_.reset();
    // Messages the destruction sends find no registry entry once the
    // native window is going; the builder goes first with nothing to do.
    builder_->set_target(nullptr);
    native_.reset();
    builder_.reset();
    context_.reset();
}

template <class E>
void win32_window::pass_on(E& e) {
    if (contents_) contents_->on_window_event(e);
}

void win32_window::on_display_resolution_changed(display_resolution_changed& e) { pass_on(e); }
void win32_window::on_keyboard_focus(keyboard_focus_event& e) {
    state_.keyboard_focus = e.gained;
    pass_on(e);
}
void win32_window::on_show(window_show_event& e) {
    state_.visible = e.shown;
    pass_on(e);
}
void win32_window::on_activate(activate_event& e) {
    state_.active = e.active;
    pass_on(e);
}
void win32_window::on_size(size_event& e) {
    state_.size_kind = e.kind;
    pass_on(e);
}
void win32_window::on_mouse_capture_lost(mouse_capture_lost_event& e) { pass_on(e); }
void win32_window::on_draw(draw_event& e) { pass_on(e); }
void win32_window::on_close(window_close_event& e) { pass_on(e); }

void win32_window::on_input_event(input_event& e) {
    e.dispatch(*leave_handler_);
    if (contents_) contents_->on_input_event(e);
}

window_size win32_window::client_size() const {
    RECT client{};
    if (!GetClientRect(native_->handle(), &client)) throw zel::win32_error("GetClientRect");
    return {client.right - client.left, client.bottom - client.top};
}

void win32_window::invalidate() {
    if (!InvalidateRect(native_->handle(), nullptr, FALSE)) throw zel::win32_error("InvalidateRect");
}

void win32_window::show_message(const std::string& text, const std::string& caption) {
    MessageBoxA(native_->handle(), text.c_str(), caption.c_str(),
                MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
}

void win32_window::set_contents(std::shared_ptr<win32_window_contents> contents) { contents_ = std::move(contents); }

void win32_window::clear_contents() {
    contents_.reset();
    hide();
}

void win32_window::show() {
    ShowWindow(native_->handle(), SW_SHOW);
    state_.visible = true;
}

void win32_window::hide() {
    if (!state_.visible) return;
    ShowWindow(native_->handle(), SW_HIDE);
    state_.visible = false;
}

}  // namespace content::ui
