#include "engine/zel/timer.hpp"

#include <atomic>

#include "engine/zel/exceptions/any_error.hpp"
#include "platform/win32/win32.hpp"

namespace zel {
namespace {

std::atomic<std::int32_t> timer_count{0};
std::atomic<std::uint64_t> counter_frequency{0};

}  // namespace

std::int32_t timer::count() { return timer_count.load(); }
std::uint64_t timer::frequency() { return counter_frequency.load(); }

void timer::count_in() {
    if (kind_ == performance_counter) {
        if (timer_count.load() == 0 || counter_frequency.load() == 0) {
            LARGE_INTEGER f{};
            if (!QueryPerformanceFrequency(&f)) throw exceptions::any_error("QueryPerformanceFrequency failed");
            counter_frequency.store(static_cast<std::uint64_t>(f.QuadPart));
        }
        ++timer_count;
    } else if (kind_ == multimedia) {
        // A multimedia timer asks for the 1 ms period, released with the last one.
        if (timer_count.fetch_add(1) == 0) timeBeginPeriod(1);
    }
}

timer::timer(kind_t kind) : kind_(kind) { count_in(); }

timer::timer(const timer& other) : value(other.value), kind_(other.kind_) { count_in(); }

timer& timer::operator=(const timer& other) {
    value = other.value;
    kind_ = other.kind_;  // both were counted when built; the count stays balanced for like kinds
    return *this;
}

timer::~timer() {
    if (kind_ == multimedia) {
        if (timer_count.fetch_sub(1) == 1) timeEndPeriod(1);
    }
}

double timer::now_ms() const {
    switch (kind_) {
        case system_time: {
            FILETIME ft{};
            GetSystemTimeAsFileTime(&ft);
            const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
            return static_cast<double>(ticks) * 0.0001;
        }
        case multimedia: return static_cast<double>(timeGetTime());
        case performance_counter: {
            LARGE_INTEGER c{};
            if (!QueryPerformanceCounter(&c)) throw exceptions::any_error("QueryPerformanceCounter failed");
            return static_cast<double>(c.QuadPart * 1000) / static_cast<double>(counter_frequency.load());
        }
    }
    return 0.0;
}

}  // namespace zel
