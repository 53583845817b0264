#include "engine/zel/ui/screens/loading_screen.hpp"

#include <algorithm>

#include "engine/zel/logging/log.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/ui/focus_lost.hpp"
#include "engine/zel/ui/invalidatable.hpp"
#include "engine/zel/ui/screens/loading_screen_contents.hpp"
#include "engine/zel/ui/user_abort.hpp"

namespace zel::ui {
namespace {

constexpr double loading_redraw_ms = 1000.0 / 30.0;
constexpr double fade_redraw_ms = 1000.0 / 60.0;

}  // namespace

loading_screen::loading_screen(std::shared_ptr<loading_screen_contents> contents, bool windowed, bool looping,
                               message_pump& pump, invalidatable& window)
    : window_events_(windowed, looping), contents_(std::move(contents)), window_(window), pump_(pump) {
    last_invalidation_ = now_ms();
}

loading_screen::~loading_screen() {
    logging::log_registry::instance().write(nullptr, "tick count: " + std::to_string(steps_));
}

void loading_screen::on_input_event(events::input_event& e) {
    e.dispatch(input_);
    if (input_.close_requested) reason_ = "User abort";
}

void loading_screen::on_window_event(events::window_event& e) {
    e.dispatch(window_events_);
    if (window_events_.focus_condition()) reason_ = window_events_.reason;
}

void loading_screen::on_resize(const viewport& view, std::int32_t rendering_width, std::int32_t rendering_height) {
    viewport_ = view;
    target_width_ = rendering_width;
    target_height_ = rendering_height;
    loading_screen_contents& c = *contents_;
    c.viewport = view;
    c.reciprocal_width = view.width != 0.0f ? 1.0 / view.width : 0.0;
    c.reciprocal_height = view.height != 0.0f ? 1.0 / view.height : 0.0;
    c.viewport_aspect = view.height != 0.0f ? static_cast<double>(view.width) / view.height : 1.0;
    c.window_aspect = rendering_height != 0 ? static_cast<double>(rendering_width) / rendering_height : 1.0;
    // x_clip = 2x / w − 1, y_clip = 1 − 2y / h, z_clip = −z.
    auto p = math::matrix<float, 4, 4>::identity();
    if (view.width != 0.0f && view.height != 0.0f) {
        p[0][0] = 2.0f / view.width;
        p[0][3] = -1.0f;
        p[1][1] = -2.0f / view.height;
        p[1][3] = 1.0f;
        p[2][2] = -1.0f;
    }
    c.projection = p;
}

std::int32_t loading_screen::draw(graphics::texture& target, graphics::framebuffer& framebuffer,
                                  std::uint32_t target_state, bool) {
    return contents_->draw(target, framebuffer, target_state);
}

void loading_screen::refresh() { window_.invalidate(); }

bool loading_screen::ended() const {
    return input_.close_requested || window_events_.closed() || window_events_.focus_condition();
}

void loading_screen::raise_if_ended() const {
    if (input_.close_requested) throw events::user_abort();
    if (window_events_.closed()) throw events::focus_lost("Window was closed");
    if (window_events_.focus_condition()) throw events::focus_lost(window_events_.reason);
}

void loading_screen::advance(std::uint64_t count) {
    if (!ended()) {
        steps_ += count;
        loading_screen_contents& c = *contents_;
        c.counted_steps = steps_;
        // Without an expected count there is nothing to divide by: the bar
        // shows full.
        const float expected = static_cast<float>(c.expected_steps);
        c.progress = expected > 0.0f ? std::min(static_cast<float>(steps_), expected) / expected : 1.0f;
        const double now = now_ms();
        if (now - last_invalidation_ > loading_redraw_ms) {
            last_invalidation_ = now;
            window_.invalidate();
        }
        pump_.pump(*this);
    }
    raise_if_ended();
}

void loading_screen::message(const std::string& text) {
    logging::log(text);
    advance(1);
}

void loading_screen::play_opening_fade() {
    loading_screen_contents& c = *contents_;
    c.restart_animation_timer();
    c.fade = std::make_unique<loading_screen_fade_state>(loading_screen_fade_state::from_settings(c.config().fade_in));
    const double total_ms = c.fade->total * 1000.0;
    window_.invalidate();
    last_invalidation_ = now_ms();
    // The contents drop the record on the first frame drawn after the
    // fade's end; without drawn frames (a hidden window) the fade ends by
    // the animation timer instead of waiting forever.
    while (c.fade && !ended()) {
        if (static_cast<double>(c.elapsed_ms()) > total_ms) {
            c.finish_fade();
            break;
        }
        const double now = now_ms();
        if (now - last_invalidation_ > fade_redraw_ms) {
            last_invalidation_ = now;
            window_.invalidate();
        }
        pump_.pump(*this);
    }
    raise_if_ended();
}

}  // namespace zel::ui
