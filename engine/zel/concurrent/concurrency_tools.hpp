#pragma once
// The task machinery a workload creates once per run: a task sink for N
// threads, one shared executer and N-1 worker threads. The main thread is the
// N-th thread, index 0, and takes part through a main_thread_task_loop.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/zel/concurrent/thread_aware_task_sink.hpp"
#include "engine/zel/concurrent/thread_group.hpp"
#include "engine/zel/processor_info.hpp"

namespace zel::graphics {

class concurrency_tools : public concurrent::thread_aware_task_sink {
public:
    // The hazard table bounds the threads that can use the task queues.
    static constexpr std::size_t max_thread_count = concurrent::hazard_table::capacity;

    // Throws any_error for a count of 0 or above max_thread_count, and when a
    // worker's engine index falls outside the hazard table.
    explicit concurrency_tools(std::size_t thread_count);
    // Stops and joins the workers, then discards what is still queued.
    ~concurrency_tools() override;

    // The thread count for a "thread_count" setting: the setting itself, or
    // for 0 the processor count (at most 16). Throws any_error for a negative
    // setting or one above max_thread_count.
    static std::size_t thread_count_for_setting(std::int64_t configured, const processor_info& processors);

    concurrent::thread_group& workers() { return *workers_; }
    // The executer every worker runs; it records the first failure.
    concurrent::thread_front& front() const { return workers_->front(); }

private:
    std::unique_ptr<concurrent::thread_group> workers_;
};

}  // namespace zel::graphics
