#include "engine/zel/concurrent/hazard_record.hpp"

#include <gtest/gtest.h>

#include "engine/zel/concurrent/hazard_table.hpp"
#include "engine/zel/concurrent/lock_free_queue.hpp"
#include "engine/zel/concurrent/scoped_hazard_record.hpp"
#include "engine/zel/concurrent/tests/engine_threads.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {
namespace {

using testing::main_thread_test;
using testing::run_on_engine_threads;

using HazardRecord = main_thread_test;

TEST_F(HazardRecord, ScanOnTheThresholdFreesAllButProtectedNodes) {
    hazard_record& record = hazard_record::current_required();
    record.scan();  // start from an empty retired list
    ASSERT_EQ(record.retired_count(), 0u);
    const auto scans = record.scan_count();
    const auto free_before = record.free_count();

    std::vector<queue_node*> nodes;
    for (std::size_t i = 0; i < hazard_record::scan_threshold; ++i) nodes.push_back(record.allocate_node());
    queue_node* protected_node = nodes[17];
    record.slot(2).store(protected_node);  // the queue leaves slot 2 alone

    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) record.retire(nodes[i]);
    EXPECT_EQ(record.scan_count(), scans);
    EXPECT_EQ(record.retired_count(), hazard_record::scan_threshold - 1);

    record.retire(nodes.back());  // the 256th retirement scans
    EXPECT_EQ(record.scan_count(), scans + 1);
    EXPECT_EQ(record.retired_count(), 1u);
    const std::size_t reused = std::min(free_before, hazard_record::scan_threshold);
    EXPECT_EQ(record.free_count(), free_before - reused + hazard_record::scan_threshold - 1);

    record.slot(2).store(nullptr);
    record.scan();
    EXPECT_EQ(record.retired_count(), 0u);
}

// A thread that only takes tasks collects the nodes of the threads that push
// them: what its free list cannot hold goes to the spare pool in a batch,
// and a thread whose free list runs dry takes that batch instead of
// allocating.
TEST_F(HazardRecord, FreeNodesBeyondTheLimitServeOtherThreadsWithoutAllocating) {
    hazard_record& record = hazard_record::current_required();
    const std::size_t spares_before = hazard_record::spare_count();
    std::vector<queue_node*> nodes;
    for (std::size_t i = 0; i < hazard_record::free_list_limit + hazard_record::spare_batch; ++i)
        nodes.push_back(record.allocate_node());
    for (queue_node* node : nodes) record.recycle(node);
    EXPECT_LE(record.free_count(), hazard_record::free_list_limit);
    ASSERT_GE(hazard_record::spare_count(), spares_before + hazard_record::spare_batch);

    const std::size_t spares = hazard_record::spare_count();
    run_on_engine_threads(1, [&](std::size_t) {
        hazard_record& own = hazard_record::current_required();
        std::vector<queue_node*> taken;
        for (std::size_t i = 0; i < hazard_record::spare_batch; ++i) taken.push_back(own.allocate_node());
        EXPECT_EQ(own.allocated_count(), 0u);
        EXPECT_EQ(hazard_record::spare_count(), spares - hazard_record::spare_batch);
        for (queue_node* node : taken) own.recycle(node);
    });
}

TEST_F(HazardRecord, RowsOutsideTheTableOrAlreadyOwnedAreRefused) {
    struct case_t {
        std::uint64_t index;
        const char* message;
    };
    const case_t cases[] = {
        {hazard_table::capacity,
         "Engine thread index 128 is outside the 128 rows of the hazard table; the thread cannot use task queues."},
        {1000, "Engine thread index 1000 is outside the 128 rows of the hazard table; the thread cannot use task queues."},
        {0, "Hazard table row 0 is already owned by another thread's hazard record."},  // the main thread's
    };
    for (const auto& c : cases) {
        try {
            hazard_record r(c.index);
            ADD_FAILURE() << c.index;
        } catch (const exceptions::any_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(HazardRecord, GuardLeavesAnExistingRecordAlone) {
    hazard_record* before = hazard_record::current();
    ASSERT_NE(before, nullptr);
    {
        scoped_hazard_record inner;
        EXPECT_FALSE(inner.owns_record());
        EXPECT_EQ(hazard_record::current(), before);
    }
    EXPECT_EQ(hazard_record::current(), before);
}

TEST_F(HazardRecord, NodesStillProtectedWhenTheirThreadEndsAreFreedByALaterScan) {
    hazard_record& main_record = hazard_record::current_required();
    main_record.scan();
    const std::size_t orphans_before = hazard_record::orphan_count();
    queue_node* handed = nullptr;
    std::atomic<bool> protected_by_main{false};

    run_on_engine_threads(1, [&](std::size_t) {
        hazard_record& record = hazard_record::current_required();
        handed = record.allocate_node();
        main_record.slot(2).store(handed);  // as if the main thread were reading it
        protected_by_main = true;
        record.retire(handed);
        // The thread ends now: its record scans, sees the node protected and
        // must leave it allocated.
    });
    ASSERT_TRUE(protected_by_main);
    EXPECT_EQ(hazard_record::orphan_count(), orphans_before + 1);

    main_record.slot(2).store(nullptr);
    const auto free_before = main_record.free_count();
    main_record.scan();  // adopts the orphan and frees it
    EXPECT_EQ(hazard_record::orphan_count(), 0u);
    EXPECT_EQ(main_record.free_count(), free_before + orphans_before + 1);
}

}  // namespace
}  // namespace zel::concurrent
