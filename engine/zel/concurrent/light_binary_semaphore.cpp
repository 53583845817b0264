#include "engine/zel/concurrent/light_binary_semaphore.hpp"

namespace zel::concurrent {

light_binary_semaphore::light_binary_semaphore()
    : event_(CreateEventExA(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE)) {}

light_binary_semaphore::~light_binary_semaphore() {
    if (event_) {
        CloseHandle(event_);
        event_ = nullptr;
    }
}

void light_binary_semaphore::release() {
    // Read first: on the busy path the flag is already set, and a failing
    // compare-and-swap would still take the cache line away from the sleeper.
    if (flag_.load() != 0) return;
    std::uint16_t expected = 0;
    if (flag_.compare_exchange_strong(expected, 1)) SetEvent(event_);
}

bool light_binary_semaphore::acquire() {
    for (;;) {
        std::uint16_t expected = 1;
        if (flag_.load() == 1 && flag_.compare_exchange_strong(expected, 0)) return true;
        if (WaitForSingleObjectEx(event_, INFINITE, FALSE) != WAIT_OBJECT_0) return false;
    }
}

}  // namespace zel::concurrent
