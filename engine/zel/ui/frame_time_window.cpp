#include "engine/zel/ui/frame_time_window.hpp"

#include <algorithm>

namespace zel::ui {

frame_time_window::frame_time_window() { history_.reserve(6000); }

void frame_time_window::add(const time_value& duration, const time_value& history_entry) {
    // Trimming happens before the new sample joins, so the window may exceed
    // its length by the newest sample.
    while (milliseconds(window_length_) < milliseconds(window_sum_) && window_count_ > 0) {
        window_sum_.seconds -= samples_[samples_.size() - window_count_].seconds;
        --window_count_;
    }
    if (window_count_ == 0) window_sum_.seconds = 0.0;  // no rounding residue in an empty window

    samples_.push_back(duration);
    history_.push_back(history_entry);
    window_sum_.seconds += duration.seconds;
    total_.seconds += duration.seconds;
    history_total_.seconds += history_entry.seconds;
    ++window_count_;
    ++count_;
}

void frame_time_window::reset() {
    samples_.clear();
    history_.clear();
    count_ = 0;
    window_count_ = 0;
    window_sum_ = {};
    total_ = {};
    history_total_ = {};
}

float frame_time_window::trimmed_rate(double warm_up_seconds, double cool_down_seconds) const {
    const std::size_t length = history_.size();
    // Entries are taken while the running sum is short of the period, so the
    // entry that reaches it is skipped too.
    const auto skipped = [](auto first, auto last, double period_seconds) {
        const std::int64_t period = milliseconds(time_value::from_seconds(period_seconds));
        time_value sum;
        std::size_t n = 0;
        for (auto it = first; it != last && milliseconds(sum) < period; ++it, ++n) sum.seconds += it->seconds;
        return n;
    };
    const std::size_t head = skipped(history_.begin(), history_.end(), warm_up_seconds);
    const std::size_t tail = skipped(history_.rbegin(), history_.rend(), cool_down_seconds);

    time_value sum;
    if (head < length && tail < length)
        for (std::size_t i = head; i + tail < length; ++i) sum.seconds += samples_[i].seconds;
    if (milliseconds(sum) < 1) return 0.0f;
    const std::size_t kept = head + tail < length ? length - tail - head : 0;
    return static_cast<float>(static_cast<double>(kept) / sum.seconds);
}

}  // namespace zel::ui
