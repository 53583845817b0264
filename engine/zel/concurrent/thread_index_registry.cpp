#include "engine/zel/concurrent/thread_index_registry.hpp"

#include <algorithm>

#include "engine/zel/light_mutex.hpp"

namespace zel::concurrent {

thread_index_registry& thread_index_registry::instance() {
    static thread_index_registry registry;
    return registry;
}

thread_index_registry::thread_index_registry() {
    if (!InitializeCriticalSectionEx(&section_, 1000, 0)) light_mutex::construction_failed();
}

thread_index_registry::~thread_index_registry() { DeleteCriticalSection(&section_); }

std::uint64_t thread_index_registry::acquire() {
    EnterCriticalSection(&section_);
    std::uint64_t index;
    if (!returned_.empty()) {
        std::pop_heap(returned_.begin(), returned_.end());
        index = returned_.back();
        returned_.pop_back();
    } else {
        index = next_++;
    }
    LeaveCriticalSection(&section_);
    return index;
}

void thread_index_registry::release(std::uint64_t index) {
    EnterCriticalSection(&section_);
    try {
        returned_.push_back(index);
        std::push_heap(returned_.begin(), returned_.end());
    } catch (...) {
        LeaveCriticalSection(&section_);
        throw;
    }
    LeaveCriticalSection(&section_);
}

}  // namespace zel::concurrent
