#pragma once
// Where tasks are handed over and where threads take the next one to run.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/zel/concurrent/task.hpp"

namespace zel::concurrent {

// Marks, on the calling thread, the moment a finished graph node hands its
// successors to a sink: its own work is done, so a sink may keep one of them
// for this thread to run next instead of queuing it for any thread.
class successor_release_scope {
public:
    successor_release_scope() : outer_(active_) { active_ = true; }
    ~successor_release_scope() { active_ = outer_; }
    successor_release_scope(const successor_release_scope&) = delete;
    successor_release_scope& operator=(const successor_release_scope&) = delete;

    static bool active() { return active_; }

private:
    static constinit inline thread_local bool active_ = false;
    bool outer_;
};

class task_sink {
public:
    virtual ~task_sink() = default;
    // Pushes each element in turn; the caller's array keeps its references.
    virtual void push_many(const std::shared_ptr<task>* first, std::size_t count);
    virtual void push(std::shared_ptr<task>&& t) = 0;
    // Runs at most one task on the calling thread; true when one ran. With
    // `wait`, sleeps until there may be something to run instead of
    // returning false at once.
    virtual bool run_one(bool wait) = 0;
    // Discards every queued task and wakes every sleeping thread; tasks pushed
    // afterwards are dropped unrun.
    virtual void stop() = 0;
    virtual bool is_stopped() const = 0;
    // Tasks pushed and not yet finished or discarded.
    virtual std::int64_t pending_count() const = 0;
};

}  // namespace zel::concurrent
