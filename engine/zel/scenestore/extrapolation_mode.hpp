#pragma once
// How the keyed sequences (step, linear and Bezier) continue outside their
// keyed range. The mode is stored as a 32-bit signed integer and kept as
// read, so an unknown mode is written back unchanged; it evaluates as hold.
#include <cstdint>

namespace zel::scenestore {

namespace extrapolation {
// Before the first key the first value, after the last key the last value.
constexpr std::int32_t hold = 0;
// Continues the end segments' lines (the step sequences hold).
constexpr std::int32_t linear = 1;
// The time is mapped periodically into the keyed range.
constexpr std::int32_t repeat = 2;
// As repeat, plus the value change of one period per period passed.
constexpr std::int32_t repeat_with_offset = 3;
}  // namespace extrapolation

// A time mapped into the keyed range [s, e], and how many whole periods lie
// between it and the time asked for (negative before s). The count is a
// float: for times too far out for a 32-bit count it is the unrounded
// quotient, which maps the time onto s.
struct repeated_time {
    float time;
    float periods;
};

// All in 32-bit float, in this order: q = (t - s) / (e - s), periods =
// floor(q), time = (q - periods) * (e - s) + s.
repeated_time repeat_time(float t, float s, float e);

// The value at the mapped time plus the offset of repeat_with_offset:
// (last - first) * periods + first. Integers take the difference with 32-bit
// wrap-around, convert the offset back toward zero (saturating where it does
// not fit, 0 for NaN) and add it with wrap-around.
int add_repeat_offset(int value, int first, int last, float periods);
unsigned int add_repeat_offset(unsigned int value, unsigned int first, unsigned int last, float periods);
float add_repeat_offset(float value, float first, float last, float periods);

}  // namespace zel::scenestore
