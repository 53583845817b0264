#pragma once
// How the main thread takes part: it runs tasks itself until a counter drops
// to zero. The loop's exit task, bound to the main thread, lowers the counter
// by one; as the last node of a frame's task graph it ends the frame, and
// dispatched once per outstanding job it makes the loop a latch.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/zel/concurrent/dispatching_task.hpp"
#include "engine/zel/concurrent/false_sharing_protection.hpp"
#include "engine/zel/concurrent/task_sink.hpp"
#include "engine/zel/concurrent/thread_group.hpp"

namespace zel::concurrent {

class main_thread_task_loop {
public:
    class exit_task final : public dispatching_task {
    public:
        explicit exit_task(main_thread_task_loop& loop);
        bool is_thread_bound() const override { return true; }
        std::size_t thread_index() const override { return 0; }

    protected:
        void execute_dispatched() override;

    private:
        main_thread_task_loop* loop_;
    };

    explicit main_thread_task_loop(int initial_count);
    main_thread_task_loop(const main_thread_task_loop&) = delete;
    main_thread_task_loop& operator=(const main_thread_task_loop&) = delete;

    // Runs tasks on the calling thread until the counter is 0 or less or the
    // sink has stopped; with `rearm`, then adds 1 to the counter. When a task
    // throws here, stops and joins the workers and rethrows unchanged.
    void run(task_sink& sink, thread_group& workers, bool rearm);

    const std::shared_ptr<exit_task>& get_exit_task() const { return exit_task_; }
    void add(int count) { counter_.fetch_add(count); }
    int count() const { return counter_.load(); }

private:
    char padding_before_[cache_line_size]{};
    alignas(cache_line_size) std::atomic<std::int32_t> counter_;
    char padding_after_[cache_line_size]{};
    std::shared_ptr<exit_task> exit_task_;
};

}  // namespace zel::concurrent
