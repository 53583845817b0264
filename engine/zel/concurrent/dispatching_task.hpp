#pragma once
// A graph node that is also a task: dispatching pushes it into a sink, and
// once it has run it dispatches the successors it was the last predecessor
// of. Concrete tasks override execute_dispatched and must be owned by a
// shared pointer.
#include <atomic>
#include <memory>
#include <string>

#include "engine/zel/concurrent/dispatching.hpp"
#include "engine/zel/concurrent/task.hpp"

namespace zel::concurrent {

class dispatching_task : public dispatching, public task, public std::enable_shared_from_this<dispatching_task> {
public:
    explicit dispatching_task(const std::string& name);

    // Throws std::bad_weak_ptr when no shared pointer owns the task any more.
    void dispatch(task_sink& sink) override;
    // Runs execute_dispatched, then releases the successors. An exception
    // leaves the node armed and its successors untouched.
    void execute() override;

protected:
    virtual void execute_dispatched() = 0;

private:
    // The sink of the last dispatch; one task may be dispatched by several
    // threads at once (a latch's exit task), hence atomic.
    std::atomic<task_sink*> sink_{nullptr};
};

}  // namespace zel::concurrent
