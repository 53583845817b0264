#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/texcomp/block_workers.hpp"

namespace platform::texcomp {
namespace {

// Restores the default worker count after a test.
struct worker_count_guard {
    ~worker_count_guard() { set_worker_count(0); }
};

TEST(block_workers, every_index_is_visited_exactly_once) {
    worker_count_guard guard;
    for (const unsigned workers : {1u, 2u, 5u, 0u}) {
        set_worker_count(workers);
        for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{1000}}) {
            std::vector<std::atomic<int>> visits(count);
            for_each_range(count, [&](std::size_t first, std::size_t last) {
                for (std::size_t i = first; i < last; ++i) ++visits[i];
            });
            int wrong = 0;
            for (const auto& visit : visits) wrong += visit != 1 ? 1 : 0;
            EXPECT_EQ(wrong, 0) << workers << " workers, " << count << " ranges";
        }
    }
    set_worker_count(3);
    EXPECT_EQ(worker_count(), 3u);
    set_worker_count(0);
    EXPECT_EQ(worker_count(), std::max(1u, std::thread::hardware_concurrency()));
}

TEST(block_workers, nested_and_concurrent_calls_finish) {
    worker_count_guard guard;
    set_worker_count(4);
    // A call from inside the work, and two callers at once: the later ones
    // run on their own threads instead of waiting for the pool.
    std::atomic<int> inner{0};
    for_each_range(8, [&](std::size_t, std::size_t) {
        for_each_range(4, [&](std::size_t first, std::size_t last) { inner += static_cast<int>(last - first); });
    });
    EXPECT_EQ(inner, 32);
    std::atomic<int> total{0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 3; ++caller) {
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                for_each_range(16, [&](std::size_t first, std::size_t last) { total += static_cast<int>(last - first); });
        });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(total, 3 * 50 * 16);
}

}  // namespace
}  // namespace platform::texcomp
