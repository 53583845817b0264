#include "engine/zel/concurrent/task_executer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/concurrent/main_thread_task_loop.hpp"
#include "engine/zel/concurrent/tests/engine_threads.hpp"
#include "engine/zel/concurrent/thread_group.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/logging/log_listener.hpp"
#include "engine/zel/logging/log_registry.hpp"

namespace zel::concurrent {
namespace {

using graphics::concurrency_tools;
using testing::main_thread_test;

// A task that runs a function; bound to a slot when one is given.
class function_task : public task {
public:
    explicit function_task(std::function<void()> body, int slot = -1) : body_(std::move(body)), slot_(slot) {}
    void execute() override { body_(); }
    bool is_thread_bound() const override { return slot_ >= 0; }
    std::size_t thread_index() const override { return static_cast<std::size_t>(slot_); }

private:
    std::function<void()> body_;
    int slot_;
};

std::shared_ptr<task> run(std::function<void()> body, int slot = -1) {
    return std::make_shared<function_task>(std::move(body), slot);
}

bool wait_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct collected_log : logging::log_listener {
    void on_record(const logging::log_record& r) override {
        std::lock_guard guard(lock);
        messages.push_back(r.message);
    }
    std::size_t count_starting_with(const std::string& prefix) {
        std::lock_guard guard(lock);
        std::size_t n = 0;
        for (const auto& m : messages) n += m.rfind(prefix, 0) == 0;
        return n;
    }
    std::mutex lock;
    std::vector<std::string> messages;
};

class scoped_listener {
public:
    scoped_listener() : listener(std::make_shared<collected_log>()) {
        logging::log_registry::instance().add_listener(listener);
    }
    ~scoped_listener() { logging::log_registry::instance().remove_listener(listener); }
    std::shared_ptr<collected_log> listener;
};

using TaskExecuter = main_thread_test;

TEST_F(TaskExecuter, FirstWorkerFailureIsRecordedWithItsTypeAndText) {
    struct case_t {
        std::function<void()> fail;
        std::string type, what;
    };
    const case_t cases[] = {
        {[] { throw std::runtime_error("boom"); }, typeid(std::runtime_error).name(), "boom"},
        {[] { throw exceptions::any_error("engine failure"); }, typeid(exceptions::any_error).name(), "engine failure"},
        {[] { throw 42; }, "unknown", "unknown"},
    };
    for (const auto& c : cases) {
        concurrency_tools tools(2);
        tools.push(run(c.fail, 1));  // slot 1 belongs to the one worker
        ASSERT_TRUE(wait_until([&] { return tools.front().has_failed(); }));
        EXPECT_EQ(tools.front().exception_type(), c.type);
        EXPECT_EQ(tools.front().exception_what(), c.what);
        EXPECT_TRUE(tools.is_stopped());
        ASSERT_TRUE(wait_until([&] { return tools.workers().threads()[0]->finished(); }));
    }
}

TEST_F(TaskExecuter, OnlyTheFirstFailureCounts) {
    concurrency_tools tools(3);
    std::atomic<bool> second_running{false};
    // The second task is already running when the first fails, then fails too.
    tools.push(run(
        [&] {
            second_running = true;
            wait_until([&] { return tools.front().has_failed(); });
            throw std::logic_error("second");
        },
        2));
    ASSERT_TRUE(wait_until([&] { return second_running.load(); }));
    tools.push(run([] { throw std::runtime_error("boom"); }, 1));
    for (auto& t : tools.workers().threads()) ASSERT_TRUE(wait_until([&] { return t->finished(); }));
    EXPECT_EQ(tools.front().exception_type(), typeid(std::runtime_error).name());
    EXPECT_EQ(tools.front().exception_what(), "boom");
}

TEST_F(TaskExecuter, TextsBeforeAnyFailureAreRefused) {
    thread_aware_task_sink sink(1);
    task_executer executer(sink);
    EXPECT_FALSE(executer.has_failed());
    for (auto read : {&task_executer::exception_type, &task_executer::exception_what}) {
        try {
            (executer.*read)();
            ADD_FAILURE();
        } catch (const exceptions::any_error& e) {
            EXPECT_STREQ(e.what(), "No exception has been thrown.");
        }
    }
}

TEST_F(TaskExecuter, ThreadsAreNamedAndLoggedBeforeAnyOfThemRuns) {
    scoped_listener logs;
    std::mutex lock;
    std::vector<std::size_t> logged_when_run;
    auto front = std::make_shared<testing::function_front>([&] {
        std::lock_guard guard(lock);
        logged_when_run.push_back(logs.listener->count_starting_with("Creating thread "));
    });
    {
        thread_group group(front, 3, "workers");
        std::vector<std::string> names;
        for (const auto& t : group.threads()) names.push_back(t->name());
        EXPECT_EQ(names, (std::vector<std::string>{"workers_thread_0", "workers_thread_1", "workers_thread_2"}));
        group.join_all();
    }
    EXPECT_EQ(logged_when_run, (std::vector<std::size_t>{3, 3, 3}));
    std::lock_guard guard(logs.listener->lock);
    EXPECT_EQ(logs.listener->messages, (std::vector<std::string>{"Creating thread workers_thread_0",
                                                                 "Creating thread workers_thread_1",
                                                                 "Creating thread workers_thread_2"}));
}

TEST_F(TaskExecuter, OneThreadRunsEverythingOnTheMainThread) {
    concurrency_tools tools(1);
    EXPECT_TRUE(tools.workers().threads().empty());
    main_thread_task_loop loop(0);
    std::atomic<int> off_main{0}, ran{0};
    for (int i = 0; i < 100; ++i) {
        loop.add(1);
        tools.push(run([&] {
            off_main += thread::current_index() != 0;
            ++ran;
            loop.get_exit_task()->dispatch(tools);
        }));
    }
    loop.run(tools, tools.workers(), false);
    EXPECT_EQ(ran, 100);
    EXPECT_EQ(off_main, 0);
    EXPECT_EQ(loop.count(), 0);
}

TEST_F(TaskExecuter, LoopWithNothingOutstandingReturnsAtOnce) {
    concurrency_tools tools(2);
    for (bool rearm : {false, true}) {
        main_thread_task_loop loop(0);
        loop.run(tools, tools.workers(), rearm);
        EXPECT_EQ(loop.count(), rearm ? 1 : 0);
    }
    EXPECT_EQ(main_thread_task_loop(1).get_exit_task()->name(), "main_loop_exit");
}

TEST_F(TaskExecuter, ExitTaskWakesTheSleepingMainThread) {
    concurrency_tools tools(2);
    main_thread_task_loop loop(1);
    // The worker holds back long enough for the main thread to give up
    // spinning and sleep on its semaphore.
    tools.push(run(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            loop.get_exit_task()->dispatch(tools);
        },
        1));
    loop.run(tools, tools.workers(), true);
    EXPECT_EQ(loop.count(), 1);
    EXPECT_FALSE(tools.front().has_failed());
}

TEST_F(TaskExecuter, MainThreadFailureStopsAndJoinsTheWorkersAndPropagates) {
    concurrency_tools tools(3);
    main_thread_task_loop loop(1);
    tools.push(run([] { throw std::logic_error("main failed"); }, 0));
    try {
        loop.run(tools, tools.workers(), true);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "main failed");
    }
    for (auto& t : tools.workers().threads()) EXPECT_TRUE(t->finished());
    EXPECT_TRUE(tools.is_stopped());
}

TEST_F(TaskExecuter, DestroyingTheToolsWakesAndJoinsSleepingWorkers) {
    auto tools = std::make_unique<concurrency_tools>(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // long enough to fall asleep
    for (auto& t : tools->workers().threads()) EXPECT_FALSE(t->finished());
    tools.reset();  // returns only once every worker has ended
}

TEST_F(TaskExecuter, LatchWaitsForEveryDeferredJob) {
    concurrency_tools tools(4);
    main_thread_task_loop latch(0);
    constexpr int jobs = 2000;
    std::atomic<int> done{0};
    for (int i = 0; i < jobs; ++i) {
        latch.add(1);
        tools.push(run([&] {
            ++done;
            latch.get_exit_task()->dispatch(tools);  // the same exit task, queued many times
        }));
    }
    latch.run(tools, tools.workers(), false);
    EXPECT_EQ(done, jobs);
    EXPECT_EQ(latch.count(), 0);
}

TEST_F(TaskExecuter, ThreadCountsOutsideTheHazardTableAreRefused) {
    for (std::size_t n : {std::size_t{0}, concurrency_tools::max_thread_count + 1}) {
        try {
            concurrency_tools tools(n);
            ADD_FAILURE() << n;
        } catch (const exceptions::any_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid thread count " + std::to_string(n) + " for the task sink: it must be between 1 and 128.");
        }
    }
}

TEST(ConcurrencyToolsSetting, ThreadCountSettingIsBounded) {
    processor_info eight_cores;
    eight_cores.cores = 8;
    processor_info many_cores;
    many_cores.cores = 64;
    processor_info no_cores;
    struct case_t {
        std::int64_t configured;
        const processor_info& processors;
        std::size_t expected;  // 0: refused
    };
    const case_t cases[] = {
        {0, eight_cores, 8},  {0, many_cores, 16}, {0, no_cores, 1},   {1, eight_cores, 1},
        {4, many_cores, 4},   {128, eight_cores, 128}, {129, eight_cores, 0}, {-1, eight_cores, 0},
        {-100000, many_cores, 0},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(concurrency_tools::thread_count_for_setting(c.configured, c.processors), c.expected);
            continue;
        }
        try {
            concurrency_tools::thread_count_for_setting(c.configured, c.processors);
            ADD_FAILURE() << c.configured;
        } catch (const exceptions::any_error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid thread_count " + std::to_string(c.configured) +
                                                 ": it must be between 1 and 128, or 0 for one thread per processor core.");
        }
    }
}

}  // namespace
}  // namespace zel::concurrent
