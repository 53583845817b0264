#pragma once
// The workload's one Win32 window: creates the platform window (popup or
// overlapped), routes its messages through the event builder, keeps its
// state flags and forwards events to the attached contents.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/player/player_ui/dx/event_builder.hpp"
#include "engine/player/player_ui/dx/input_state.hpp"
#include "engine/player/player_ui/dx/mouse_leave_handler.hpp"
#include "engine/player/player_ui/dx/native_window.hpp"
#include "engine/player/player_ui/dx/win32_features.hpp"
#include "engine/zel/ui/invalidatable.hpp"
#include "engine/zel/ui/window.hpp"
#include "engine/zel/ui/window_contents.hpp"

namespace player::ui {

struct win32_window_creation_info {
    HICON icon = nullptr;  // also selects the window class
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;   // client size
    std::int32_t height = 0;
    bool popup = false;  // topmost popup, else an overlapped window
};

class win32_window : public zel::ui::window, public zel::ui::invalidatable, public win32_features {
public:
    // Throws zel::win32_error naming the failed call.
    explicit win32_window(win32_window_creation_info info);
    ~win32_window() override;
    win32_window(const win32_window&) = delete;
    win32_window& operator=(const win32_window&) = delete;

    void on_display_resolution_changed(zel::ui::events::display_resolution_changed& e) override;
    void on_keyboard_focus(zel::ui::events::keyboard_focus_event& e) override;
    void on_show(zel::ui::events::window_show_event& e) override;
    void on_activate(zel::ui::events::activate_event& e) override;
    void on_size(zel::ui::events::size_event& e) override;
    void on_mouse_capture_lost(zel::ui::events::mouse_capture_lost_event& e) override;
    void on_draw(zel::ui::events::draw_event& e) override;
    void on_close(zel::ui::events::window_close_event& e) override;

    HWND native_handle() override;
    void on_input_event(zel::ui::events::input_event& e) override;
    zel::ui::window_flags& flags() override { return flags_; }
    zel::ui::window_size client_size() override;
    int show_cursor(bool show) override;
    void invalidate() override;
    int show_message(const std::string& text, const std::string& caption) override;

    void set_contents(std::shared_ptr<zel::ui::window_contents> contents) { contents_ = std::move(contents); }
    const std::shared_ptr<zel::ui::window_contents>& contents() const { return contents_; }
    event_builder& events() { return *event_builder_; }
    const std::string& title() const { return title_; }

private:
    void forward(zel::ui::events::window_event& e);

    zel::ui::window_flags flags_;
    win32_window_creation_info position_;
    // Declared in reverse order of destruction: the native window goes last.
    std::unique_ptr<native_window> native_window_;
    std::unique_ptr<event_builder> event_builder_;
    std::unique_ptr<input_state> input_state_;
    std::shared_ptr<zel::ui::window_contents> contents_;
    std::unique_ptr<detail::mouse_leave_handler> mouse_leave_handler_;
    std::string title_ = "Orbelk Workload";
};

}  // namespace player::ui
