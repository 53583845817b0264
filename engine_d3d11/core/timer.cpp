#include "engine_d3d11/core/timer.hpp"

#include <atomic>
#include <mutex>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::inline d3d11 {
namespace {

// Timers are made on many threads (workers' statistics, the window
// procedure); the lock keeps the period request and the frequency read
// in step with the counts.
std::mutex bookkeeping_lock;
std::int32_t multimedia_timers = 0;
std::atomic<std::int64_t> counter_frequency{0};
timer::period_calls period{&timeBeginPeriod, &timeEndPeriod};

constexpr UINT TIMERR_NOERROR = 0;

// Counts a new timer of the kind in; undone by count_out.
void count_in(std::int32_t kind) {
    std::lock_guard<std::mutex> guard(bookkeeping_lock);
    if (counter_frequency.load(std::memory_order_relaxed) == 0) {
        LARGE_INTEGER f{};
        if (!QueryPerformanceFrequency(&f) || f.QuadPart <= 0)
            throw exceptions::any_error("QueryPerformanceFrequency failed");
        counter_frequency.store(f.QuadPart, std::memory_order_relaxed);
    }
    // Only multimedia timers read the clock whose period is asked for, so
    // only they hold the request, whatever other timers live.
    if (kind == timer::multimedia) {
        if (multimedia_timers == 0 && period.begin(1) != TIMERR_NOERROR)
            throw exceptions::any_error("timeBeginPeriod failed");
        ++multimedia_timers;
    }
}

void count_out(std::int32_t kind) noexcept {
    if (kind != timer::multimedia) return;
    std::lock_guard<std::mutex> guard(bookkeeping_lock);
    if (--multimedia_timers == 0) period.end(1);
}

}  // namespace

std::int64_t counter_to_ms(std::int64_t count, std::int64_t frequency) {
    const std::int64_t seconds = count / frequency;
    const std::int64_t rest = count % frequency;
    return seconds * 1000 + rest * 1000 / frequency;
}

timer::timer(std::int32_t kind) : kind(kind) {
    count_in(kind);
    try {
        start = now_ms();
    } catch (...) {
        count_out(kind);
        throw;
    }
}

timer::timer(const timer& other) : kind(other.kind), start(other.start) { count_in(kind); }

timer& timer::operator=(const timer& other) {
    if (this == &other) return *this;
    // In before out, so that assigning one multimedia timer to another never
    // releases the period for a moment.
    count_in(other.kind);
    count_out(kind);
    kind = other.kind;
    start = other.start;
    return *this;
}

timer::~timer() { count_out(kind); }

std::int64_t timer::now_ms() const {
    switch (kind) {
        case system_time: {
            FILETIME ft{};
            GetSystemTimeAsFileTime(&ft);
            const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
            return static_cast<std::int64_t>(ticks / 10000);
        }
        case multimedia: return static_cast<std::int64_t>(timeGetTime());
        case performance_counter: {
            LARGE_INTEGER c{};
            if (!QueryPerformanceCounter(&c)) throw exceptions::any_error("QueryPerformanceCounter failed");
            return counter_to_ms(c.QuadPart, counter_frequency.load(std::memory_order_relaxed));
        }
        default: return 0;
    }
}

std::int32_t timer::multimedia_count() {
    std::lock_guard<std::mutex> guard(bookkeeping_lock);
    return multimedia_timers;
}

std::int64_t timer::frequency() { return counter_frequency.load(std::memory_order_relaxed); }

timer::period_calls timer::set_period_calls(period_calls calls) {
    std::lock_guard<std::mutex> guard(bookkeeping_lock);
    const period_calls previous = period;
    period = calls;
    return previous;
}

}  // namespace zel::d3d11
