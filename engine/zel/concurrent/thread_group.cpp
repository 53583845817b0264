#include "engine/zel/concurrent/thread_group.hpp"

#include <boost/lexical_cast.hpp>

#include "engine/zel/logging/log.hpp"

namespace zel::concurrent {

thread_group::thread_group(std::shared_ptr<thread_front> front, std::size_t count, const std::string& name)
    : front_(std::move(front)), name_(name) {
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string thread_name = name_ + "_thread_" + boost::lexical_cast<std::string>(i);
        logging::log("Creating thread " + thread_name);
        threads_.push_back(std::make_unique<thread>(front_, std::move(thread_name)));
    }
    try {
        for (auto& t : threads_) t->resume();
    } catch (...) {
        // Threads already running would never return from the front's loop, and
        // destroying them joins them: stop the front first.
        front_->stop();
        throw;
    }
}

thread_group::~thread_group() {
    front_->stop();
    try {
        join_all();
    } catch (...) {
        // The thread objects still join as they are destroyed.
    }
    threads_.clear();
}

void thread_group::join_all() {
    for (auto& t : threads_) t->join();
}

}  // namespace zel::concurrent
