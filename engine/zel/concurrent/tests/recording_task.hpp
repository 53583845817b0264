#pragma once
// A task that appends its name to a shared log when it runs; priority and
// binding are whatever the test gives it.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/zel/concurrent/task.hpp"

namespace zel::concurrent::testing {

struct run_log {
    void add(const std::string& name) {
        std::lock_guard guard(lock);
        names.push_back(name);
    }
    std::vector<std::string> snapshot() {
        std::lock_guard guard(lock);
        return names;
    }
    std::mutex lock;
    std::vector<std::string> names;
};

class recording_task : public task {
public:
    recording_task(run_log& log, std::string name, int priority = 2, bool bound = false, std::size_t index = 0)
        : log_(log), name_(std::move(name)), priority_(priority), bound_(bound), index_(index) {}
    void execute() override { log_.add(name_); }
    int priority() const override { return priority_; }
    bool is_thread_bound() const override { return bound_; }
    std::size_t thread_index() const override { return index_; }

private:
    run_log& log_;
    std::string name_;
    int priority_;
    bool bound_;
    std::size_t index_;
};

inline std::shared_ptr<task> recording(run_log& log, std::string name, int priority = 2, bool bound = false,
                                       std::size_t index = 0) {
    return std::make_shared<recording_task>(log, std::move(name), priority, bound, index);
}

}  // namespace zel::concurrent::testing
