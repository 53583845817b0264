#pragma once
// The native side of the workload window: keeps the window's visible,
// active and focus state, routes every event to the attached contents and
// offers the client size, repaint requests and message boxes.
#include <memory>

#include "engine/zel/logging/log_registry.hpp"
#include "engine_d3d11/content/ui/event_builder.hpp"
#include "engine_d3d11/content/ui/mouse_leave_handler.hpp"
#include "engine_d3d11/content/ui/native_window.hpp"
#include "engine_d3d11/content/ui/window.hpp"

namespace content::ui {

class win32_window final : public window, public win32_features {
public:
    // The window is its own builder's target until a wrapper takes the
    // events over (set_target). Throws zel::win32_error
    // "AdjustWindowRectEx" and the native window's errors.
    win32_window(const window_parameters& parameters, zel::logging::log_registry& log);
    ~win32_window() override;
    win32_window(const win32_window&) = delete;
    win32_window& operator=(const win32_window&) = delete;

    void on_display_resolution_changed(display_resolution_changed& e) override;
    void on_keyboard_focus(keyboard_focus_event& e) override;
    void on_show(window_show_event& e) override;
    void on_activate(activate_event& e) override;
    void on_size(size_event& e) override;
    void on_mouse_capture_lost(mouse_capture_lost_event& e) override;
    void on_draw(draw_event& e) override;
    void on_close(window_close_event& e) override;
    void on_input_event(input_event& e) override;
    const window_state& state() const override { return state_; }
    window_size client_size() const override;
    void invalidate() override;
    void show_message(const std::string& text, const std::string& caption) override;

    void set_contents(std::shared_ptr<win32_window_contents> contents);
    // Drops the contents and hides a visible window.
    void clear_contents();
    const std::shared_ptr<win32_window_contents>& contents() const { return contents_; }

    void show();
    void hide();

    HWND handle() const { return native_->handle(); }
    event_builder& builder() { return *builder_; }
    const input_context& context() const { return *context_; }
    const detail::mouse_leave_handler& leave_handler() const { return *leave_handler_; }
    const window_parameters& parameters() const { return parameters_; }

private:
    template <class E>
    void pass_on(E& e);

    window_state state_;
    window_parameters parameters_;
    // Destroyed in reverse: the leave handler, the contents, the input
    // context, the builder, and the native window last.
    std::unique_ptr<native_window> native_;
    std::unique_ptr<event_builder> builder_;
    std::unique_ptr<input_context> context_;
    std::shared_ptr<win32_window_contents> contents_;
    std::unique_ptr<detail::mouse_leave_handler> leave_handler_;
};

}  // namespace content::ui
