#pragma once
// A time of the workload shell: seconds and a scale factor. Times are
// compared and subtracted in whole milliseconds.
#include <cstdint>

namespace zel::ui {

struct time_value {
    double seconds = 0.0;
    float scale = 1.0f;

    // "No time yet": the most negative millisecond count, in seconds.
    static constexpr time_value none() { return {-9223372036854776.0, 1.0f}; }
    static constexpr time_value from_seconds(double s) { return {s, 1.0f}; }

    bool is_none() const;
};

// seconds × 1000 truncated towards zero. Values beyond the 64-bit range
// saturate, and NaN counts as no time, so broken readings never reach an
// undefined conversion.
std::int64_t milliseconds(const time_value& t);

// a − b, saturating instead of overflowing.
std::int64_t saturating_subtract(std::int64_t a, std::int64_t b);

// ms(a) − ms(b), saturating.
std::int64_t milliseconds_between(const time_value& a, const time_value& b);

}  // namespace zel::ui
