// Clocks: the performance counter runs on the monotonic clock in nanoseconds.
#include <time.h>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

thread_local std::tm local_time_buffer;

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (auto fault = platform::take_fault("QueryPerformanceCounter")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    count->QuadPart = platform::win32::virtual_clock_running() ? platform::win32::virtual_clock_now_ns() : monotonic_ns();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (auto fault = platform::take_fault("QueryPerformanceFrequency")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* time) {
    timespec ts{};
    if (platform::win32::virtual_clock_running()) {
        const std::int64_t now = platform::win32::virtual_clock_now_ns();
        ts.tv_sec = static_cast<time_t>(now / 1000000000);
        ts.tv_nsec = static_cast<long>(now % 1000000000);
    } else {
        clock_gettime(CLOCK_REALTIME, &ts);
    }
    // 100-nanosecond intervals since 1601-01-01.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(ts.tv_sec) + 11644473600ULL) * 10000000ULL + static_cast<std::uint64_t>(ts.tv_nsec) / 100;
    time->dwLowDateTime = static_cast<DWORD>(ticks);
    time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

DWORD timeGetTime() {
    const std::int64_t now =
        platform::win32::virtual_clock_running() ? platform::win32::virtual_clock_now_ns() : monotonic_ns();
    return static_cast<DWORD>(now / 1000000);
}

UINT timeBeginPeriod(UINT) { return 0; }  // TIMERR_NOERROR
UINT timeEndPeriod(UINT) { return 0; }

__time64_t _time64(__time64_t* destination) {
    const __time64_t now = static_cast<__time64_t>(::time(nullptr));
    if (destination) *destination = now;
    return now;
}

std::tm* _localtime64(const __time64_t* time) {
    if (platform::take_fault("_localtime64") || !time) return nullptr;
    const time_t t = static_cast<time_t>(*time);
    return localtime_r(&t, &local_time_buffer);
}
