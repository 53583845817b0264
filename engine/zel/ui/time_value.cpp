#include "engine/zel/ui/time_value.hpp"

#include <cmath>
#include <limits>

namespace zel::ui {

namespace {
constexpr std::int64_t min_ms = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t max_ms = std::numeric_limits<std::int64_t>::max();
}  // namespace

bool time_value::is_none() const { return milliseconds(*this) == min_ms; }

std::int64_t milliseconds(const time_value& t) {
    const double ms = t.seconds * 1000.0;
    if (std::isnan(ms)) return min_ms;
    // 2^63 is exact in double; everything at or beyond it saturates.
    if (ms >= 9223372036854775808.0) return max_ms;
    if (ms <= -9223372036854775808.0) return min_ms;
    return static_cast<std::int64_t>(ms);
}

std::int64_t saturating_subtract(std::int64_t a, std::int64_t b) {
    std::int64_t result;
    if (__builtin_sub_overflow(a, b, &result)) return b < 0 ? max_ms : min_ms;
    return result;
}

std::int64_t milliseconds_between(const time_value& a, const time_value& b) {
    return saturating_subtract(milliseconds(a), milliseconds(b));
}

}  // namespace zel::ui
