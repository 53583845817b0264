#pragma once
// Every frame time of a run (or since the last wrap of a looping timeline),
// with a sliding window over the newest 200 ms kept by two counters instead
// of a second container.
#include <cstdint>
#include <deque>

namespace content {

class frame_time_history {
public:
    static constexpr std::int64_t window_length = 200;

    // The window is trimmed before the new time goes in, so it may exceed
    // 200 ms by up to one frame.
    void add(std::int64_t frame_time);
    void clear();

    // Frames per second over the window and over the whole record; 0 when
    // no time was recorded.
    float window_rate() const;
    float average_rate() const;
    // The rate over what remains after dropping the first frames that make
    // up `skip_begin` ms and the last that make up `skip_end` ms (each with
    // the frame that reaches the limit); 0 when no frame or no time remains,
    // also when the two stretches overlap.
    float trimmed_rate(std::int64_t skip_begin, std::int64_t skip_end) const;

    const std::deque<std::int64_t>& frame_times() const { return frame_times_; }
    std::int64_t window_sum() const { return window_sum_; }
    std::int64_t total() const { return total_; }
    std::int64_t count() const { return count_; }
    std::int64_t window_count() const { return window_count_; }

private:
    std::deque<std::int64_t> frame_times_;
    std::int64_t window_sum_ = 0;
    std::int64_t total_ = 0;
    std::int64_t count_ = 0;
    std::int64_t window_count_ = 0;
};

}  // namespace content
