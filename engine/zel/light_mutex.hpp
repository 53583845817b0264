#pragma once
// A critical section with a spin count of 1000: the engine's cheap lock for
// short sections (symbol table, observer lists, failure records). Pools
// whose sections are shorter still (the renderer's texture pools) give
// their own count.
#include "platform/win32/win32.hpp"

namespace zel {

class light_mutex {
public:
    // Throws any_error "light_mutex construction failed".
    light_mutex();
    explicit light_mutex(DWORD spin_count);
    ~light_mutex();
    light_mutex(const light_mutex&) = delete;
    light_mutex& operator=(const light_mutex&) = delete;

    void lock() { EnterCriticalSection(section_); }
    void unlock() { LeaveCriticalSection(section_); }

    [[noreturn]] static void construction_failed();

    class scoped_lock {
    public:
        explicit scoped_lock(light_mutex& m) : mutex_(m) { mutex_.lock(); }
        ~scoped_lock() { mutex_.unlock(); }
        scoped_lock(const scoped_lock&) = delete;
        scoped_lock& operator=(const scoped_lock&) = delete;

    private:
        light_mutex& mutex_;
    };

private:
    CRITICAL_SECTION* section_;
};

}  // namespace zel
