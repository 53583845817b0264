#include "engine/zel/concurrent/thread_aware_task_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "engine/zel/concurrent/dispatching_task.hpp"
#include "engine/zel/concurrent/light_binary_semaphore.hpp"
#include "engine/zel/concurrent/tests/engine_threads.hpp"
#include "engine/zel/concurrent/tests/recording_task.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "platform/machine/faults.hpp"

namespace zel::concurrent {
namespace {

using testing::main_thread_test;
using testing::recording;
using testing::run_log;
using testing::run_on_engine_threads;

using Names = std::vector<std::string>;
using ThreadAwareTaskSink = main_thread_test;

bool is_set(HANDLE event) { return WaitForSingleObjectEx(event, 0, FALSE) == WAIT_OBJECT_0; }

void run_all(task_sink& sink) {
    while (sink.run_one(false)) {
    }
}

// Higher levels first; within a level the thread's own bound tasks before
// shared ones; priorities outside 0..2 clamped to the nearest level.
TEST_F(ThreadAwareTaskSink, RunsByLevelBoundTasksFirstAndClampsPriorities) {
    thread_aware_task_sink sink(2);
    run_log log;
    sink.push(recording(log, "shared_0", 0));
    sink.push(recording(log, "shared_5", 5));
    sink.push(recording(log, "bound_1", 1, true, 0));
    sink.push(recording(log, "shared_minus_1", -1));
    sink.push(recording(log, "bound_2", 2, true, 0));
    sink.push(recording(log, "shared_1", 1));
    EXPECT_EQ(sink.pending_count(), 6);
    EXPECT_FALSE(is_set(sink.idle_event()));
    run_all(sink);
    EXPECT_EQ(log.snapshot(), (Names{"bound_2", "shared_5", "bound_1", "shared_1", "shared_0", "shared_minus_1"}));
    EXPECT_EQ(sink.pending_count(), 0);
    EXPECT_TRUE(is_set(sink.idle_event()));
}

TEST_F(ThreadAwareTaskSink, BoundTaskRunsOnlyOnItsThreadAndTheOtherTakesTheSharedOne) {
    thread_aware_task_sink sink(5);
    run_log log;
    std::atomic<int> step{0};
    Names first_thread_ran, second_thread_ran;
    run_on_engine_threads(2, [&](std::size_t i) {
        if (i == 0) {
            const std::size_t slot = sink.calling_thread_slot();
            sink.push(recording(log, "shared", 0));
            sink.push(recording(log, "bound", 2, true, slot));
            EXPECT_TRUE(sink.run_one(false));
            step = 1;
            while (step != 2) std::this_thread::yield();
            EXPECT_FALSE(sink.run_one(false));
        } else {
            while (step != 1) std::this_thread::yield();
            EXPECT_TRUE(sink.run_one(false));
            EXPECT_FALSE(sink.run_one(false));
            step = 2;
        }
    });
    EXPECT_EQ(log.snapshot(), (Names{"bound", "shared"}));
    EXPECT_FALSE(sink.run_one(false));  // nothing was left for the main thread
}

TEST_F(ThreadAwareTaskSink, PushManyQueuesEveryTaskOnceAndKeepsTheCallersReferences) {
    thread_aware_task_sink sink(2);
    run_log log;
    std::vector<std::shared_ptr<task>> batch{recording(log, "a", 1), recording(log, "b", 2, true, 0),
                                             recording(log, "c", 7)};
    sink.push_many(batch.data(), batch.size());
    EXPECT_EQ(sink.pending_count(), 3);
    for (const auto& t : batch) EXPECT_EQ(t.use_count(), 2);
    run_all(sink);
    EXPECT_EQ(log.snapshot(), (Names{"b", "c", "a"}));
    for (const auto& t : batch) EXPECT_EQ(t.use_count(), 1);
    EXPECT_EQ(sink.pending_count(), 0);
}

TEST_F(ThreadAwareTaskSink, RefusesNullTasksAndThreadsItDoesNotServe) {
    thread_aware_task_sink sink(3);
    run_log log;
    struct case_t {
        std::shared_ptr<task> t;
        const char* message;
    };
    const case_t cases[] = {
        {nullptr, "A null task was pushed into the task sink."},
        {recording(log, "x", 2, true, 3), "A task is bound to thread 3, but the task sink serves 3 threads."},
        {recording(log, "y", 2, true, 1000), "A task is bound to thread 1000, but the task sink serves 3 threads."},
    };
    for (const auto& c : cases) {
        try {
            sink.push(std::shared_ptr<task>(c.t));
            ADD_FAILURE() << c.message;
        } catch (const exceptions::any_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        try {
            sink.push_many(&c.t, 1);
            ADD_FAILURE() << c.message;
        } catch (const exceptions::any_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(sink.pending_count(), 0);
    EXPECT_FALSE(sink.run_one(false));
}

TEST_F(ThreadAwareTaskSink, ThreadCountMustFitTheHazardTable) {
    for (std::size_t n : {std::size_t{0}, hazard_table::capacity + 1, std::size_t{100000}}) {
        try {
            thread_aware_task_sink sink(n);
            ADD_FAILURE() << n;
        } catch (const exceptions::any_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid thread count " + std::to_string(n) + " for the task sink: it must be between 1 and 128.");
        }
    }
    for (std::size_t n : {std::size_t{1}, hazard_table::capacity}) {
        thread_aware_task_sink sink(n);
        EXPECT_EQ(sink.thread_count(), n);
    }
}

TEST_F(ThreadAwareTaskSink, ThreadsBeyondTheSlotsAreRefused) {
    thread_aware_task_sink sink(2);
    std::atomic<int> claimed{0};
    std::atomic<int> refused{0};
    std::string message;
    std::atomic<int> arrived{0};
    // Both threads live at once, so they hold different engine indices.
    run_on_engine_threads(2, [&](std::size_t) {
        ++arrived;
        while (arrived != 2) std::this_thread::yield();
        try {
            sink.calling_thread_slot();
            ++claimed;
        } catch (const exceptions::any_error& e) {
            message = e.what();
            ++refused;
        }
        while (claimed + refused != 2) std::this_thread::yield();
    });
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_NE(message.find("all 2 thread slots of the task sink are taken"), std::string::npos) << message;
}

TEST_F(ThreadAwareTaskSink, StopDiscardsQueuedAndLaterTasksUnrun) {
    thread_aware_task_sink sink(3);
    run_log log;
    std::weak_ptr<task> queued;
    {
        auto t = recording(log, "queued");
        queued = t;
        sink.push(std::move(t));
    }
    sink.push(recording(log, "bound", 2, true, 2));
    sink.stop();
    EXPECT_TRUE(sink.is_stopped());
    EXPECT_TRUE(queued.expired());
    EXPECT_EQ(sink.pending_count(), 0);

    sink.push(recording(log, "late"));
    EXPECT_EQ(sink.pending_count(), 0);
    EXPECT_TRUE(is_set(sink.idle_event()));
    EXPECT_FALSE(sink.run_one(true));  // at once, without waiting
    EXPECT_TRUE(log.snapshot().empty());
}

TEST_F(ThreadAwareTaskSink, WaitingRunOneSleepsUntilAPushOrAStop) {
    thread_aware_task_sink sink(2);
    run_log log;
    EXPECT_FALSE(sink.run_one(false));

    // The main thread waits; an engine thread pushes a little later, then stops.
    std::atomic<bool> returned{false};
    auto worker = std::make_shared<testing::function_front>([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(returned);
        sink.push(recording(log, "woken"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(returned);
        sink.stop();
    });
    thread t(worker, "pusher");
    t.resume();
    EXPECT_TRUE(sink.run_one(true));
    returned = true;
    EXPECT_FALSE(sink.run_one(true));  // woken by the stop
    t.join();
    EXPECT_EQ(log.snapshot(), Names{"woken"});
}

// Waits, without hanging a loaded machine forever, until `done` holds.
template <class Condition>
bool eventually(Condition done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::yield();
    }
    return true;
}

// Three threads sleep; each push of shared work wakes one of them per task
// it brings, never all of them.
TEST_F(ThreadAwareTaskSink, SharedWorkWakesOnlyAsManySleepingThreadsAsItBrings) {
    thread_aware_task_sink sink(4);
    run_log log;
    run_on_engine_threads(4, [&](std::size_t i) {
        if (i > 0) {
            while (sink.run_one(true)) {
            }
            return;
        }
        auto all_asleep_after = [&](std::size_t runs) {
            return eventually([&] { return log.snapshot().size() == runs && sink.sleeping_count() == 3; });
        };
        ASSERT_TRUE(all_asleep_after(0));
        const std::uint64_t before = sink.threads_woken();
        sink.push(recording(log, "one"));
        EXPECT_EQ(sink.threads_woken(), before + 1);
        ASSERT_TRUE(all_asleep_after(1));
        const std::shared_ptr<task> two[] = {recording(log, "two"), recording(log, "three")};
        sink.push_many(two, 2);
        EXPECT_EQ(sink.threads_woken(), before + 3);
        ASSERT_TRUE(all_asleep_after(3));
        sink.stop();
    });
    EXPECT_EQ(log.snapshot().size(), 3u);
}

class logged_node : public dispatching_task {
public:
    logged_node(run_log& log, std::string name, int priority, bool bound)
        : dispatching_task(name), log_(log), priority_(priority), bound_(bound) {}
    int priority() const override { return priority_; }
    bool is_thread_bound() const override { return bound_; }
    std::function<void()> also;  // run after logging, when set

protected:
    void execute_dispatched() override {
        log_.add(name());
        if (also) also();
    }

private:
    run_log& log_;
    int priority_;
    bool bound_;
};

// A finished node's first unbound top-priority successor runs next on the
// same thread, within the same run_one; everything else goes through the
// queues, and the pending count stays exact throughout.
TEST_F(ThreadAwareTaskSink, FinishedNodesHandTheirFirstTopPrioritySuccessorToTheSameThread) {
    struct successor {
        std::string name;
        int priority;
        bool bound;
    };
    const struct {
        const char* what;
        std::vector<successor> after_a;  // successors of a, in order; each also follows the one before
        bool chain;                      // true: b follows a, c follows b; false: all follow a
        Names first_call;
    } cases[] = {
        {"a chain runs in one call", {{"b", 2, false}, {"c", 2, false}}, true, {"a", "b", "c"}},
        {"lower priority is queued", {{"b", 1, false}}, true, {"a"}},
        {"bound is queued", {{"b", 2, true}}, true, {"a"}},
        {"only the first of several", {{"b", 2, false}, {"c", 2, false}}, false, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        thread_aware_task_sink sink(1);
        run_log log;
        auto a = std::make_shared<logged_node>(log, "a", 2, false);
        std::vector<std::shared_ptr<logged_node>> nodes{a};
        for (const auto& s : c.after_a) {
            nodes.push_back(std::make_shared<logged_node>(log, s.name, s.priority, s.bound));
            (c.chain ? nodes[nodes.size() - 2] : a)->add_successor(nodes.back());
        }
        a->dispatch(sink);
        EXPECT_TRUE(sink.run_one(false));
        EXPECT_EQ(log.snapshot(), c.first_call);
        EXPECT_EQ(sink.pending_count(), static_cast<std::int64_t>(nodes.size() - c.first_call.size()));
        run_all(sink);
        EXPECT_EQ(log.snapshot().size(), nodes.size());
        EXPECT_EQ(sink.pending_count(), 0);
        EXPECT_TRUE(is_set(sink.idle_event()));
    }
}

// A node with more successors than one batch queues them all, each once.
TEST_F(ThreadAwareTaskSink, WideFanOutQueuesEverySuccessorOnce) {
    thread_aware_task_sink sink(1);
    run_log log;
    auto a = std::make_shared<logged_node>(log, "a", 2, false);
    std::vector<std::shared_ptr<logged_node>> successors;
    for (int i = 0; i < 150; ++i) {
        successors.push_back(std::make_shared<logged_node>(log, "s" + std::to_string(i), i % 3, false));
        a->add_successor(successors.back());
    }
    a->dispatch(sink);
    EXPECT_TRUE(sink.run_one(false));
    EXPECT_EQ(log.snapshot(), (Names{"a", "s2"}));  // the first of the top priority runs next
    EXPECT_EQ(sink.pending_count(), 149);
    run_all(sink);
    auto names = log.snapshot();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.size(), 151u);
    EXPECT_EQ(sink.pending_count(), 0);
}

// A chain runs on in one call only while no bound work of its priority waits
// for the thread, and for at most max_continuations nodes; the rest goes back
// to the queue and runs in later calls.
TEST_F(ThreadAwareTaskSink, LongChainsAndWaitingBoundWorkReturnToTheQueue) {
    thread_aware_task_sink sink(1);
    run_log log;
    std::vector<std::shared_ptr<logged_node>> chain;
    const unsigned length = thread_aware_task_sink::max_continuations + 10;
    for (unsigned i = 0; i < length; ++i) {
        chain.push_back(std::make_shared<logged_node>(log, "n" + std::to_string(i), 2, false));
        if (i > 0) chain[i - 1]->add_successor(chain[i]);
    }
    chain[3]->also = [&] { sink.push(recording(log, "bound", 2, true, 0)); };
    chain.front()->dispatch(sink);
    auto ran = [&] { return log.snapshot().size(); };

    EXPECT_TRUE(sink.run_one(false));
    EXPECT_EQ(ran(), 4u);  // n0 to n3; n3 pushed bound work, so n4 waits in the queue
    EXPECT_TRUE(sink.run_one(false));
    EXPECT_EQ(log.snapshot().back(), "bound");
    EXPECT_TRUE(sink.run_one(false));
    EXPECT_EQ(ran(), 5u + thread_aware_task_sink::max_continuations);
    EXPECT_EQ(sink.pending_count(), 1);
    EXPECT_TRUE(sink.run_one(false));
    EXPECT_EQ(ran(), length + 1);
    EXPECT_EQ(sink.pending_count(), 0);
    EXPECT_FALSE(sink.run_one(false));
}

TEST_F(ThreadAwareTaskSink, TaskExceptionReachesTheCallerWithPendingCountCorrect) {
    thread_aware_task_sink sink(1);
    struct throwing : task {
        void execute() override { throw std::runtime_error("task failed"); }
    };
    std::weak_ptr<task> watched;
    {
        auto t = std::make_shared<throwing>();
        watched = t;
        sink.push(std::move(t));
    }
    EXPECT_THROW(sink.run_one(false), std::runtime_error);
    EXPECT_EQ(sink.pending_count(), 0);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(is_set(sink.idle_event()));
}

TEST_F(ThreadAwareTaskSink, FailedEventCreationDegradesToPollingInsteadOfHanging) {
    platform::scoped_faults faults;
    platform::inject_fault("CreateEventExA", ERROR_NOT_ENOUGH_MEMORY, -1);
    thread_aware_task_sink sink(2);
    platform::clear_faults();
    EXPECT_EQ(sink.idle_event(), nullptr);
    EXPECT_FALSE(sink.run_one(true));  // the failed wait reads as an empty sink
    run_log log;
    sink.push(recording(log, "still_runs"));
    EXPECT_TRUE(sink.run_one(true));
    EXPECT_EQ(log.snapshot(), Names{"still_runs"});
}

TEST(LightBinarySemaphore, TwoReleasesLetExactlyOneAcquireThrough) {
    light_binary_semaphore semaphore;
    semaphore.release();
    semaphore.release();
    EXPECT_TRUE(semaphore.acquire());  // without waiting

    std::atomic<bool> acquired{false};
    std::thread waiter([&] { acquired = semaphore.acquire(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired);  // the second release was absorbed by the first
    semaphore.release();
    waiter.join();
    EXPECT_TRUE(acquired);
}

TEST(LightBinarySemaphore, FailedWaitReportsFalse) {
    platform::scoped_faults faults;
    light_binary_semaphore semaphore;
    platform::inject_fault("WaitForSingleObjectEx", WAIT_FAILED);
    EXPECT_FALSE(semaphore.acquire());
}

}  // namespace
}  // namespace zel::concurrent
