#pragma once
// Test helpers: run code on real engine threads (each with its own index and
// hazard record, as the workers have), and give the test's main thread the
// hazard record the application object would give it.
#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/zel/concurrent/scoped_hazard_record.hpp"
#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/concurrent/thread_front.hpp"

namespace zel::concurrent::testing {

class function_front : public thread_front {
public:
    explicit function_front(std::function<void()> body) : body_(std::move(body)) {}
    void run() override {
        try {
            body_();
        } catch (...) {
            error = std::current_exception();
        }
    }
    void stop() override {}
    bool has_failed() const override { return error != nullptr; }
    std::string exception_type() const override { return {}; }
    std::string exception_what() const override { return {}; }

    std::exception_ptr error;

private:
    std::function<void()> body_;
};

// Runs body(i) for i = 0 .. count-1, each on an engine thread of its own, all
// started together; rethrows the first exception a body threw.
inline void run_on_engine_threads(std::size_t count, const std::function<void(std::size_t)>& body) {
    std::vector<std::shared_ptr<function_front>> fronts;
    std::vector<std::unique_ptr<thread>> threads;
    for (std::size_t i = 0; i < count; ++i) {
        fronts.push_back(std::make_shared<function_front>([&body, i] { body(i); }));
        threads.push_back(std::make_unique<thread>(fronts.back(), "test_thread_" + std::to_string(i)));
    }
    for (auto& t : threads) t->resume();
    for (auto& t : threads) t->join();
    threads.clear();
    for (auto& f : fronts)
        if (f->error) std::rethrow_exception(f->error);
}

// The main thread of a test, with the hazard record the application object
// creates in the program.
class main_thread_test : public ::testing::Test {
protected:
    scoped_hazard_record record_;
};

}  // namespace zel::concurrent::testing
