#pragma once
// The loop a worker thread runs: take one task after another from the sink,
// spin briefly when there is none, then sleep on the thread's semaphore. The
// first exception any task throws is recorded and stops every thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/zel/concurrent/task_sink.hpp"
#include "engine/zel/concurrent/thread_front.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::concurrent {

class task_executer : public thread_front {
public:
    // Empty polls in a row before a thread sleeps instead of spinning.
    static constexpr unsigned polls_before_sleep = 1000;
    // Every this many empty polls a spinning thread yields its time slice.
    static constexpr unsigned polls_per_yield = 64;

    explicit task_executer(task_sink& sink);
    // Stops nothing: the thread group stops the executer before it goes.
    ~task_executer() override;

    void run() override;
    void stop() override;
    bool has_failed() const override;
    // Throw any_error "No exception has been thrown." until a task has failed.
    std::string exception_type() const override;
    std::string exception_what() const override;

private:
    void record_failure(std::string type, std::string what);

    std::atomic<std::uint16_t> running_{1};
    task_sink& sink_;
    mutable light_mutex mutex_;
    bool failed_ = false;
    std::string exception_type_;
    std::string exception_what_;
};

}  // namespace zel::concurrent
