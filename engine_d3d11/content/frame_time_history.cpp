#include "engine_d3d11/content/frame_time_history.hpp"

namespace content {

void frame_time_history::add(std::int64_t frame_time) {
    while (window_sum_ > window_length && window_count_ > 0) {
        window_sum_ -= frame_times_[frame_times_.size() - static_cast<std::size_t>(window_count_)];
        --window_count_;
    }
    frame_times_.push_back(frame_time);
    window_sum_ += frame_time;
    total_ += frame_time;
    ++count_;
    ++window_count_;
}

void frame_time_history::clear() {
    frame_times_.clear();
    window_sum_ = 0;
    total_ = 0;
    count_ = 0;
    window_count_ = 0;
}

float frame_time_history::window_rate() const {
    return window_sum_ != 0 ? static_cast<float>(window_count_) / (static_cast<float>(window_sum_) * 0.001f) : 0.0f;
}

float frame_time_history::average_rate() const {
    return total_ != 0 ? static_cast<float>(count_) / (static_cast<float>(total_) * 0.001f) : 0.0f;
}

float frame_time_history::trimmed_rate(std::int64_t skip_begin, std::int64_t skip_end) const {
    const std::size_t size = frame_times_.size();
    std::size_t front = 0;
    for (std::int64_t sum = 0; sum < skip_begin && front < size; ++front) sum += frame_times_[front];
    std::size_t back = 0;
    for (std::int64_t sum = 0; sum < skip_end && back < size; ++back) sum += frame_times_[size - 1 - back];
    // Stretches that together cover the run leave nothing to measure (summed
    // as a range, they would run backwards).
    if (front + back >= size) return 0.0f;
    std::int64_t kept = 0;
    for (std::size_t i = front; i < size - back; ++i) kept += frame_times_[i];
    const auto count = static_cast<float>(size - front - back);
    return kept > 0 ? count / (static_cast<float>(kept) * 0.001f) : 0.0f;
}

}  // namespace content
