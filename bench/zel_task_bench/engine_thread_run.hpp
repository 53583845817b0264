#pragma once
// Runs a body on several engine threads at once (each with its own index and
// hazard record, as the task queues need) and returns the seconds between the
// common start and the last thread's end; creating the threads is not timed.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/concurrent/thread_front.hpp"

namespace zel::bench {

class timed_front : public concurrent::thread_front {
public:
    timed_front(std::function<void()> body, const std::atomic<bool>& go) : body_(std::move(body)), go_(go) {}
    void run() override {
        while (!go_.load(std::memory_order_acquire)) {
        }
        body_();
    }
    void stop() override {}
    bool has_failed() const override { return false; }
    std::string exception_type() const override { return {}; }
    std::string exception_what() const override { return {}; }

private:
    std::function<void()> body_;
    const std::atomic<bool>& go_;
};

inline double run_timed_on_engine_threads(std::size_t count, const std::function<void(std::size_t)>& body) {
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<concurrent::thread>> threads;
    for (std::size_t i = 0; i < count; ++i)
        threads.push_back(std::make_unique<concurrent::thread>(
            std::make_shared<timed_front>([&body, i] { body(i); }, go), "bench_" + std::to_string(i)));
    for (auto& t : threads) t->resume();
    const auto start = std::chrono::steady_clock::now();
    go.store(true, std::memory_order_release);
    for (auto& t : threads) t->join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace zel::bench
