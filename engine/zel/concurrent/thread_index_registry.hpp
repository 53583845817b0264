#pragma once
// Dense engine thread indices: returned indices are handed out again,
// largest first, before fresh ones.
#include <cstdint>
#include <vector>

#include "platform/win32/win32.hpp"

namespace zel::concurrent {

class thread_index_registry {
public:
    static thread_index_registry& instance();

    std::uint64_t acquire();
    void release(std::uint64_t index);

    thread_index_registry();
    ~thread_index_registry();
    thread_index_registry(const thread_index_registry&) = delete;
    thread_index_registry& operator=(const thread_index_registry&) = delete;

private:
    CRITICAL_SECTION section_{};
    std::vector<std::uint64_t> returned_;  // max-heap
    std::uint64_t next_ = 0;
};

}  // namespace zel::concurrent
