#include "engine/zel/ui/frame_clock.hpp"

#include <cmath>
#include <limits>

namespace zel::ui {

namespace {

// Frame numbers from broken rates or readings saturate instead of wrapping.
int saturate_to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

frame_clock::frame_clock(bool fixed_rate, float rate, int loops, int first_frame)
    : unlimited_loops(loops < 1),
      loops_left(loops),
      fixed_rate(fixed_rate),
      rate(rate),
      frame(first_frame),
      first_frame(first_frame) {
    current = first_frame_time();
}

time_value frame_clock::first_frame_time() const {
    return time_value::from_seconds(rate == 0.0f ? 0.0 : static_cast<double>(static_cast<float>(first_frame) / rate));
}

void frame_clock::advance(const time_value& reading) {
    last_reading = reading;
    if (fixed_rate) {
        // Exactly one frame per step, whatever the wall clock does.
        current = time_value::from_seconds(static_cast<float>(frame) / rate);
        delta = time_value::from_seconds(1.0f / rate);
        if (frame != std::numeric_limits<int>::max()) ++frame;
    } else {
        // Without a start the elapsed time would be measured from the most
        // negative time; the clock starts at its first reading instead.
        if (start.is_none()) start = reading;
        const std::int64_t elapsed = milliseconds_between(reading, start);
        const std::int64_t step = saturating_subtract(elapsed, milliseconds(current));
        delta = time_value::from_seconds(static_cast<double>(step) / 1000.0);
        current = time_value::from_seconds(static_cast<double>(elapsed) / 1000.0);
        frame = saturate_to_int(std::floor(static_cast<float>(current.seconds) * rate + 0.5f));
    }

    if (looping && milliseconds(end) <= milliseconds(current)) {
        start = reading;
        frame = first_frame;
        last_recorded = reading;
        current = first_frame_time();
        window.reset();
        --loops_left;
        restarted = true;
    } else {
        restarted = false;
    }
}

void frame_clock::record_frame(const time_value& reading) {
    // A frame that never had a start reading has no measurable duration.
    if (last_recorded.is_none()) {
        last_recorded = reading;
        return;
    }
    const std::int64_t duration = milliseconds_between(reading, last_recorded);
    window.add(time_value::from_seconds(static_cast<double>(duration) / 1000.0), delta);
    last_recorded = reading;
}

float frame_clock::window_rate() const {
    if (milliseconds(window.window_sum()) < 1) return 0.0f;
    return static_cast<float>(static_cast<double>(window.window_count()) / window.window_sum().seconds);
}

}  // namespace zel::ui
