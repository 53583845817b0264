#pragma once
// The workload window's contents while the timeline loads, and the progress
// report every loading step calls: each step requests a redraw at most 30
// times a second, lets the window process its messages, and ends the load
// with user_abort or focus_lost when the user pressed the abort key, closed
// the window, or the display changed under it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/zel/progress_report.hpp"
#include "engine/zel/timer.hpp"
#include "engine/zel/ui/basic_workload_input_handler.hpp"
#include "engine/zel/ui/message_pump.hpp"
#include "engine/zel/ui/window_contents.hpp"
#include "engine/zel/ui/workload_window_event_handler.hpp"

namespace zel::ui {

class invalidatable;
class loading_screen_contents;

class loading_screen : public window_contents, public progress_report, public message_pump_listener {
public:
    // `windowed` and `looping` come from the settings; the window event
    // handler's switches start cleared.
    loading_screen(std::shared_ptr<loading_screen_contents> contents, bool windowed, bool looping,
                   message_pump& pump, invalidatable& window);
    ~loading_screen() override;
    loading_screen(const loading_screen&) = delete;
    loading_screen& operator=(const loading_screen&) = delete;

    // Window contents.
    void on_input_event(events::input_event& e) override;
    void on_window_event(events::window_event& e) override;
    void on_resize(const viewport& view, std::int32_t rendering_width, std::int32_t rendering_height) override;
    std::int32_t draw(graphics::texture& target, graphics::framebuffer& framebuffer, std::uint32_t target_state,
                      bool flag) override;
    bool wants_presented_frame() override { return false; }
    void after_present(graphics::texture&) override {}

    // Progress report.
    void refresh() override;
    void advance(std::uint64_t count) override;
    void message(const std::string& text) override;

    // Message pump listener: never asks for more idle turns.
    bool on_idle() override { return false; }

    // Plays the contents' fade-in and returns, or throws as advance does.
    void play_opening_fade();

    // Milliseconds of the clock that paces redraw requests; tests drive it.
    void set_clock(std::function<double()> clock_ms) {
        clock_ = std::move(clock_ms);
        last_invalidation_ = now_ms();
    }

    events::workload_window_event_handler& window_events() { return window_events_; }
    events::basic_workload_input_handler& input() { return input_; }
    const std::string& reason() const { return reason_; }
    std::uint64_t step_count() const { return steps_; }

private:
    // Throws for an abort request, a closed window, then a focus condition.
    void raise_if_ended() const;
    bool ended() const;
    double now_ms() const { return clock_ ? clock_() : redraw_timer_.now_ms(); }

    events::workload_window_event_handler window_events_;
    events::basic_workload_input_handler input_;
    std::string reason_;
    viewport viewport_;
    std::int32_t target_width_ = 0;
    std::int32_t target_height_ = 0;
    std::shared_ptr<loading_screen_contents> contents_;
    invalidatable& window_;
    message_pump& pump_;
    timer redraw_timer_{timer::performance_counter};
    std::function<double()> clock_;
    double last_invalidation_ = 0.0;
    std::uint64_t steps_ = 0;
};

}  // namespace zel::ui
