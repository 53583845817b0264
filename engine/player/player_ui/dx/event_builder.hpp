#pragma once
// Turns each message of a native window into at most one engine event for
// its window, and decides what still reaches the default window procedure.
#include <cstdint>
#include <string>

#include "engine/player/player_ui/dx/input_state.hpp"
#include "engine/player/player_ui/dx/native_window_message_handler.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/ui/window.hpp"

namespace player::ui {

class native_window;

class event_builder : public native_window_message_handler {
public:
    event_builder(zel::ui::window* window, input_state& state, zel::logging::log_registry& log);

    LRESULT handle(const window_message& message) override;

    // Given once the window exists, for its handle.
    void set_native_window(native_window* window) { native_window_ = window; }
    // The window that receives the events from now on (a window that wraps
    // the native one takes them over).
    void set_window(zel::ui::window* window) { window_ = window; }

    bool failed() const { return failed_; }
    const std::string& error_text() const { return error_text_; }
    std::int32_t wheel_remainder() const { return wheel_remainder_; }

private:
    LRESULT translate(const window_message& m);
    // Default processing unless a handler marked the event handled.
    LRESULT window_event(zel::ui::events::window_event& e, const window_message& m);
    void input_event(zel::ui::events::input_event& e);
    LRESULT paint(const window_message& m);
    LRESULT key(const window_message& m, bool pressed, bool system);
    LRESULT mouse_button(const window_message& m);
    LRESULT mouse_wheel(const window_message& m);
    void fail(const std::string& text);

    zel::ui::window* window_;
    input_state& input_state_;
    zel::logging::log_registry& log_;
    native_window* native_window_ = nullptr;
    bool painting_ = false;
    std::int32_t wheel_remainder_ = 0;
    bool failed_ = false;
    std::string error_text_;
};

// The file name of the image of the process that owns the foreground
// window, or "unknown process".
std::string foreground_process_name();

}  // namespace player::ui
