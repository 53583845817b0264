#include "engine/zel/concurrent/task_executer.hpp"

#include <exception>
#include <typeinfo>

#include "engine/zel/concurrent/spin_pause.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {

task_executer::task_executer(task_sink& sink) : sink_(sink) {}

task_executer::~task_executer() = default;

void task_executer::run() {
    try {
        unsigned empty_polls = 0;
        while (running_.load() != 0) {
            ++empty_polls;
            if (sink_.run_one(empty_polls > polls_before_sleep)) {
                empty_polls = 0;
                continue;
            }
            spin_pause();
            if (empty_polls % polls_per_yield == 0) Sleep(0);
        }
    } catch (const std::exception& e) {
        record_failure(typeid(e).name(), e.what());
    } catch (...) {
        record_failure("unknown", "unknown");
    }
}

void task_executer::record_failure(std::string type, std::string what) {
    light_mutex::scoped_lock guard(mutex_);
    if (failed_) return;
    exception_type_ = std::move(type);
    exception_what_ = std::move(what);
    failed_ = true;
    stop();
}

void task_executer::stop() {
    running_.store(0);
    try {
        sink_.stop();
    } catch (...) {
        // Stopping is best effort: the running flag alone ends every worker loop.
    }
}

bool task_executer::has_failed() const {
    light_mutex::scoped_lock guard(mutex_);
    return failed_;
}

std::string task_executer::exception_type() const {
    light_mutex::scoped_lock guard(mutex_);
    if (!failed_) throw exceptions::any_error("No exception has been thrown.");
    return exception_type_;
}

std::string task_executer::exception_what() const {
    light_mutex::scoped_lock guard(mutex_);
    if (!failed_) throw exceptions::any_error("No exception has been thrown.");
    return exception_what_;
}

}  // namespace zel::concurrent
