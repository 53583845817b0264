#include "engine/zel/concurrent/dispatching_task.hpp"

#include "engine/zel/concurrent/task_sink.hpp"

namespace zel::concurrent {

dispatching_task::dispatching_task(const std::string& name) : dispatching(name) {}

void dispatching_task::dispatch(task_sink& sink) {
    sink_.store(&sink, std::memory_order_release);
    std::shared_ptr<dispatching_task> self(weak_from_this());  // throws std::bad_weak_ptr when expired
    // Moved into the task-side pointer: one reference count change, not two.
    sink.push(std::shared_ptr<task>(std::move(self), static_cast<task*>(this)));
}

void dispatching_task::execute() {
    execute_dispatched();
    successor_release_scope releasing;
    release_successors(sink_.load(std::memory_order_acquire));
}

}  // namespace zel::concurrent
