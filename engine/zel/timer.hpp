#pragma once
// A timer reads one of three clocks in milliseconds; the workload uses the
// performance counter.
#include <cstdint>

namespace zel {

class timer {
public:
    enum kind_t : std::int32_t { system_time = 0, multimedia = 1, performance_counter = 2 };

    // A performance-counter timer reads the counter's frequency once per
    // process (throws any_error "QueryPerformanceFrequency failed").
    explicit timer(kind_t kind = performance_counter);
    ~timer();
    timer(const timer& other);
    timer& operator=(const timer& other);

    // Milliseconds on the timer's clock (0 for an unknown kind). Throws
    // any_error "QueryPerformanceCounter failed".
    double now_ms() const;

    kind_t kind() const { return kind_; }
    double value = 0.0;  // a reading kept by the owner

    // How many timers have counted themselves (tests).
    static std::int32_t count();
    static std::uint64_t frequency();

private:
    void count_in();
    kind_t kind_;
};

}  // namespace zel
