#include "engine/zel/concurrent/lock_free_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/zel/concurrent/hazard_record.hpp"
#include "engine/zel/concurrent/task.hpp"
#include "engine/zel/concurrent/tests/engine_threads.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {
namespace {

using testing::main_thread_test;
using testing::run_on_engine_threads;

struct numbered_task : task {
    explicit numbered_task(std::uint64_t n) : number(n) {}
    void execute() override {}
    std::uint64_t number;
};

std::shared_ptr<task> numbered(std::uint64_t n) { return std::make_shared<numbered_task>(n); }

std::uint64_t number_of(const std::shared_ptr<task>& t) { return static_cast<numbered_task&>(*t).number; }

using LockFreeQueue = main_thread_test;

TEST_F(LockFreeQueue, KeepsFifoOrderAndReportsEmpty) {
    lock_free_queue queue;
    std::shared_ptr<task> out;
    EXPECT_FALSE(queue.try_pop(out));
    for (std::uint64_t n = 1; n <= 5; ++n) queue.push(numbered(n));
    EXPECT_EQ(queue.approximate_size(), 5);
    for (std::uint64_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(queue.try_pop(out));
        EXPECT_EQ(number_of(out), n);
    }
    EXPECT_FALSE(queue.try_pop(out));
    EXPECT_EQ(number_of(out), 5u);  // a failed pop leaves out alone
}

TEST_F(LockFreeQueue, SingleValueIsTakenInOnePopAndALaterValueIsNotLost) {
    lock_free_queue queue;
    std::shared_ptr<task> out;
    for (int round = 0; round < 3; ++round) {
        queue.push(numbered(10 + round));
        ASSERT_TRUE(queue.try_pop(out));  // links a dummy behind the value first
        EXPECT_EQ(number_of(out), 10u + round);
        EXPECT_FALSE(queue.try_pop(out));
        EXPECT_EQ(queue.approximate_size(), 0);
    }
    queue.push(numbered(1));
    queue.push(numbered(2));
    ASSERT_TRUE(queue.try_pop(out));
    queue.push(numbered(3));
    ASSERT_TRUE(queue.try_pop(out));
    EXPECT_EQ(number_of(out), 2u);
    ASSERT_TRUE(queue.try_pop(out));
    EXPECT_EQ(number_of(out), 3u);
}

TEST_F(LockFreeQueue, DestructorReleasesQueuedTasks) {
    std::weak_ptr<task> watched;
    {
        lock_free_queue queue;
        auto t = numbered(7);
        watched = t;
        queue.push(std::move(t));
        queue.push(numbered(8));
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}

TEST_F(LockFreeQueue, SteadyStateReusesNodes) {
    lock_free_queue queue;
    hazard_record& record = hazard_record::current_required();
    std::shared_ptr<task> out;
    auto cycle = [&] {
        for (int i = 0; i < 100; ++i) queue.push(numbered(i));
        while (queue.try_pop(out)) {
        }
    };
    // Until the free list covers a queue's worth of nodes plus a full retired list.
    for (int i = 0; i < 100; ++i) cycle();
    const auto allocated = record.allocated_count();
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(record.allocated_count(), allocated);
    EXPECT_GT(record.reused_count(), 0u);
}

TEST(LockFreeQueueWithoutRecord, ThreadWithoutHazardRecordIsRefused) {
    lock_free_queue queue;
    std::string message;
    // A plain thread, not an engine thread: it has no hazard record.
    std::thread([&] {
        try {
            queue.push(numbered(1));
        } catch (const exceptions::any_error& e) {
            message = e.what();
        }
    }).join();
    EXPECT_EQ(message, "The calling thread has no hazard record, so it cannot use task queues.");
}

// Producers push increasing numbers tagged with their own id; consumers pop
// until every value is accounted for. Every value must come out exactly once,
// and each consumer must see each producer's values in increasing order.
TEST_F(LockFreeQueue, SixteenThreadsPushAndPopEveryValueExactlyOnceInProducerOrder) {
    constexpr std::size_t producers = 8, consumers = 8;
    constexpr std::uint64_t per_producer = 12500;  // 100,000 values in all
    constexpr std::uint64_t total = producers * per_producer;
    lock_free_queue queue;
    std::vector<std::atomic<std::uint8_t>> seen(total);
    std::atomic<std::uint64_t> taken{0};
    std::atomic<bool> order_broken{false};

    run_on_engine_threads(producers + consumers, [&](std::size_t i) {
        if (i < producers) {
            for (std::uint64_t n = 0; n < per_producer; ++n) queue.push(numbered(i * per_producer + n));
            return;
        }
        std::vector<std::int64_t> last(producers, -1);
        std::shared_ptr<task> out;
        while (taken.load() < total) {
            if (!queue.try_pop(out)) {
                std::this_thread::yield();
                continue;
            }
            const std::uint64_t value = number_of(out);
            const std::size_t producer = value / per_producer;
            const auto sequence = static_cast<std::int64_t>(value % per_producer);
            if (sequence <= last[producer]) order_broken = true;
            last[producer] = sequence;
            seen[value].fetch_add(1);
            taken.fetch_add(1);
        }
    });

    EXPECT_FALSE(order_broken);
    std::size_t wrong = 0;
    for (auto& s : seen) wrong += s.load() != 1;
    EXPECT_EQ(wrong, 0u);
    std::shared_ptr<task> out;
    EXPECT_FALSE(queue.try_pop(out));
}

// Threads that both push and pop the same queue, so heads, tails and dummies
// change hands constantly while nodes are retired and reused.
TEST_F(LockFreeQueue, MixedPushersAndPoppersLoseNothing) {
    constexpr std::size_t threads = 16;
    constexpr int rounds = 7000;
    lock_free_queue queue;
    std::atomic<std::uint64_t> popped_sum{0}, popped{0};

    run_on_engine_threads(threads, [&](std::size_t i) {
        std::shared_ptr<task> out;
        for (int r = 0; r < rounds; ++r) {
            queue.push(numbered(i * rounds + r));
            if (queue.try_pop(out)) {
                popped_sum += number_of(out);
                ++popped;
            }
        }
    });
    std::shared_ptr<task> out;
    while (queue.try_pop(out)) {
        popped_sum += number_of(out);
        ++popped;
    }
    const std::uint64_t n = threads * rounds;
    EXPECT_EQ(popped.load(), n);
    EXPECT_EQ(popped_sum.load(), n * (n - 1) / 2);
}

}  // namespace
}  // namespace zel::concurrent
