#pragma once
// A unit of parallel work and where it may run: a priority (higher runs
// first) and, optionally, the one thread it is bound to.
#include <cstddef>

namespace zel::concurrent {

class task {
public:
    virtual ~task() = default;
    virtual void execute() = 0;
    // 0, 1 or 2; values outside are clamped by the sink.
    virtual int priority() const { return 2; }
    virtual bool is_thread_bound() const { return false; }
    // Consulted only when the task is bound; 0 is the main thread.
    virtual std::size_t thread_index() const { return 0; }
};

}  // namespace zel::concurrent
