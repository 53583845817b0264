#pragma once
// A binary semaphore a thread sleeps on when it has nothing to run: an
// auto-reset event behind a flag, so a release when the flag is already set
// costs one read and no system call.
#include <atomic>
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace zel::concurrent {

class light_binary_semaphore {
public:
    // A failed event creation leaves the handle null; waits on it then fail,
    // and acquire reports false instead of blocking.
    light_binary_semaphore();
    ~light_binary_semaphore();
    light_binary_semaphore(const light_binary_semaphore&) = delete;
    light_binary_semaphore& operator=(const light_binary_semaphore&) = delete;

    // A second release before an acquire changes nothing.
    void release();
    // Takes the release, sleeping until there is one; false when the wait failed.
    bool acquire();

private:
    HANDLE event_;
    std::atomic<std::uint16_t> flag_{0};
};

}  // namespace zel::concurrent
