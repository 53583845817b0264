#pragma once
// Measured frame durations of a run: the whole history, a sliding window of
// the newest samples for the live frame rate, and the run's average rate with
// a warm-up and a cool-down left out.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/zel/ui/time_value.hpp"

namespace zel::ui {

class frame_time_window {
public:
    frame_time_window();

    // A measured duration and the timeline time the frame advanced.
    void add(const time_value& duration, const time_value& history_entry);
    void reset();

    // Frames per second over the samples left after skipping the history's
    // first warm_up and last cool_down seconds; 0 when nothing measurable
    // remains.
    float trimmed_rate(double warm_up_seconds, double cool_down_seconds) const;

    const std::deque<time_value>& samples() const { return samples_; }
    const std::vector<time_value>& history() const { return history_; }
    const time_value& window_length() const { return window_length_; }
    const time_value& window_sum() const { return window_sum_; }
    const time_value& total() const { return total_; }
    const time_value& history_total() const { return history_total_; }
    std::uint64_t count() const { return count_; }
    // The window is always the newest window_count samples.
    std::uint64_t window_count() const { return window_count_; }

private:
    std::deque<time_value> samples_;
    std::vector<time_value> history_;
    time_value window_length_ = time_value::from_seconds(0.2);
    time_value window_sum_;
    time_value total_;
    time_value history_total_;
    std::uint64_t count_ = 0;
    std::uint64_t window_count_ = 0;
};

}  // namespace zel::ui
