#include "engine/zel/concurrent/main_thread_task_loop.hpp"

#include "engine/zel/concurrent/spin_pause.hpp"
#include "engine/zel/concurrent/task_executer.hpp"

namespace zel::concurrent {

main_thread_task_loop::exit_task::exit_task(main_thread_task_loop& loop) : dispatching_task("main_loop_exit"), loop_(&loop) {}

void main_thread_task_loop::exit_task::execute_dispatched() { loop_->counter_.fetch_sub(1); }

main_thread_task_loop::main_thread_task_loop(int initial_count)
    : counter_(initial_count), exit_task_(std::make_shared<exit_task>(*this)) {}

void main_thread_task_loop::run(task_sink& sink, thread_group& workers, bool rearm) {
    try {
        unsigned empty_polls = 0;
        while (counter_.load() > 0 && !sink.is_stopped()) {
            if (sink.run_one(empty_polls >= task_executer::polls_before_sleep)) {
                empty_polls = 0;
                continue;
            }
            ++empty_polls;
            spin_pause();
            if (empty_polls % task_executer::polls_per_yield == 0) Sleep(0);
        }
    } catch (...) {
        workers.front().stop();
        workers.join_all();
        throw;
    }
    if (rearm) counter_.fetch_add(1);
}

}  // namespace zel::concurrent
