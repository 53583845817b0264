#pragma once
// The millisecond clocks of the Direct3D 11 programs: the run loop's
// multimedia and system-time clocks, and the performance-counter clocks of
// frame statistics, physics, loading screen and window procedure. Callers
// measure an interval as the difference of two now_ms readings of one timer.
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace zel::inline d3d11 {

class timer {
public:
    enum kind_t : std::int32_t { system_time = 0, multimedia = 1, performance_counter = 2 };

    // Reads the counter frequency the first time any timer is made, and asks
    // for the 1 ms system timer period while multimedia timers live. Throws
    // any_error "QueryPerformanceFrequency failed", "timeBeginPeriod failed"
    // or "QueryPerformanceCounter failed"; a failed constructor leaves no
    // timer behind.
    explicit timer(std::int32_t kind);
    timer(const timer& other);
    timer& operator=(const timer& other);
    ~timer();

    // Kind 0: milliseconds since 1 January 1601; kind 1: timeGetTime; kind 2:
    // the performance counter in milliseconds; any other kind: 0.
    std::int64_t now_ms() const;

    std::int32_t kind;
    // The first reading, taken when the timer was made.
    std::int64_t start = 0;

    // Multimedia timers alive now (the period is held while this is not 0).
    static std::int32_t multimedia_count();
    // Counts per second of the performance counter; 0 until the first timer.
    static std::int64_t frequency();

    // The calls that request and release the 1 ms period: the platform's
    // timeBeginPeriod and timeEndPeriod unless replaced. Returns the pair it
    // replaces, so a test that records the calls can put it back.
    struct period_calls {
        UINT (*begin)(UINT period);
        UINT (*end)(UINT period);
    };
    static period_calls set_period_calls(period_calls calls);
};

// A performance-counter reading in milliseconds, exact for every reading:
// whole seconds and the remainder are converted apart, so the product never
// leaves 64 bits (a 1 GHz counter times 1000 would after 107 days).
std::int64_t counter_to_ms(std::int64_t count, std::int64_t frequency);

}  // namespace zel::d3d11
