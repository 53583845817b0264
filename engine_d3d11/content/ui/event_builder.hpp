#pragma once
// The message handler of the workload window: turns each window message
// into at most one window or input event for its target window and decides
// what still reaches the default window procedure. A handler's exception
// never leaves it: it becomes the recorded handler error, an error log line
// and a quit message with exit code -1, which ends the message pump.
#include <cstdint>
#include <string>

#include "engine/zel/logging/log_registry.hpp"
#include "engine_d3d11/content/ui/native_window.hpp"
#include "engine_d3d11/content/ui/window.hpp"

namespace content::ui {

class event_builder : public native_window_message_handler {
public:
    event_builder(input_context& context, zel::logging::log_registry& log);

    // Without a target every message goes to DefWindowProcA.
    void set_target(window* target) { target_ = target; }
    window* target() const { return target_; }

    LRESULT on_message(const window_message& message) override;

    bool handler_error() const { return handler_error_; }
    const std::string& handler_error_text() const { return handler_error_text_; }
    // Wheel delta not yet worth a notch; strictly between -120 and 120.
    std::int32_t wheel_accumulator() const { return wheel_accumulator_; }

private:
    LRESULT translate(const window_message& m);
    LRESULT send(window_event& e, const window_message& m);
    void send(input_event& e);
    LRESULT paint(const window_message& m);
    LRESULT key(const window_message& m, bool pressed, bool system);
    LRESULT mouse_button(const window_message& m);
    LRESULT mouse_wheel(const window_message& m);
    LRESULT size(const window_message& m);

    window* target_ = nullptr;
    input_context& context_;
    zel::logging::log_registry& log_;
    bool in_paint_ = false;
    std::int32_t wheel_accumulator_ = 0;
    bool handler_error_ = false;
    std::string handler_error_text_;
};

}  // namespace content::ui
