#pragma once
// A number of engine threads that all run one shared front. They are created
// suspended and resumed only once every one of them exists.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/concurrent/thread_front.hpp"

namespace zel::concurrent {

class thread_group {
public:
    // Names the threads name + "_thread_" + i and logs "Creating thread "
    // with each name before any of them runs.
    thread_group(std::shared_ptr<thread_front> front, std::size_t count, const std::string& name);
    // Stops the front and joins every thread.
    ~thread_group();
    thread_group(const thread_group&) = delete;
    thread_group& operator=(const thread_group&) = delete;

    void join_all();

    thread_front& front() const { return *front_; }
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<thread>>& threads() const { return threads_; }

private:
    std::shared_ptr<thread_front> front_;
    std::string name_;
    std::vector<std::unique_ptr<thread>> threads_;
};

}  // namespace zel::concurrent
