#pragma once
// Win32 events and the counting event semaphore.
#include <atomic>
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace zel {

// Holds one event handle; close_event releases it.
struct event_holder {
    HANDLE handle = nullptr;
};

// CreateEventExA with the asked flags; the handle goes into the holder.
void create_event(event_holder& holder, bool manual_reset, bool initially_set);
void close_event(event_holder& holder);

// Units handed out without a lock; waiters sleep on an auto-reset event.
class event_semaphore {
public:
    // Owns a new auto-reset event, initially not set, and `count` free units.
    explicit event_semaphore(std::int64_t count = 0);
    ~event_semaphore();
    event_semaphore(const event_semaphore&) = delete;
    event_semaphore& operator=(const event_semaphore&) = delete;

    // Takes one unit, waiting at most `milliseconds` (INFINITE: no limit)
    // for one to be released. False on a time-out or a failed wait.
    bool acquire(DWORD milliseconds);
    void release();
    std::int64_t count() const { return count_.load(); }

private:
    event_holder event_;
    std::atomic<std::int64_t> count_;
};

}  // namespace zel
