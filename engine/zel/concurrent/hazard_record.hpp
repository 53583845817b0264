#pragma once
// A thread's share of the node reclamation: its row of the hazard table, the
// queue nodes it keeps for reuse and the nodes it took out of queues that
// other threads may still be looking at.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/zel/concurrent/queue_node.hpp"

namespace zel::concurrent {

class hazard_record {
public:
    // A scan runs once this many nodes wait in the retired list.
    static constexpr std::size_t scan_threshold = 256;
    // A free list that reaches this many nodes hands spare_batch of them to
    // the process-wide spare pool, and an empty one takes a batch from there
    // before it allocates: nodes flow from the threads that take tasks to
    // those that push them instead of being freed on one side and allocated
    // on the other.
    static constexpr std::size_t free_list_limit = 2048;
    static constexpr std::size_t spare_batch = 1024;
    // Batches the pool keeps at most (a quarter of a million nodes, enough
    // for the largest frame graphs in flight at once); nodes beyond go back
    // to the system.
    static constexpr std::size_t spare_pool_batches = 256;

    // Takes the hazard-table row `index`. Throws any_error when the index lies
    // outside the table or another live record owns the row.
    explicit hazard_record(std::uint64_t index);
    // The thread-exit steps: clears the row, scans, frees the free nodes and
    // leaves nodes still protected elsewhere to a later scan of another thread.
    ~hazard_record();
    hazard_record(const hazard_record&) = delete;
    hazard_record& operator=(const hazard_record&) = delete;

    // The calling thread's record, or null when it has none.
    static hazard_record* current() { return current_; }
    // The same; throws any_error when the calling thread has none.
    static hazard_record& current_required() {
        if (!current_) no_record();
        return *current_;
    }

    std::uint64_t index() const { return index_; }
    std::atomic<void*>& slot(std::size_t i) { return slots_[i]; }

    // The queue calls these on every push and pop: the common case is
    // inline, refilling and scanning are not.
    queue_node* allocate_node() {
        if (free_.empty()) return allocate_slow();
        queue_node* node = free_.back();
        free_.pop_back();
        ++reused_;
        return node;
    }
    // For a node that was taken but never linked into a queue, so no other
    // thread can have seen it.
    void recycle(queue_node* node);
    void retire(queue_node* node) {
        node->value.reset();
        retired_.push_back(node);
        if (retired_.size() >= scan_threshold) scan();
    }
    void scan();

    std::uint64_t reused_count() const { return reused_; }
    std::uint64_t allocated_count() const { return allocated_; }
    std::uint64_t scan_count() const { return scans_; }
    std::size_t free_count() const { return free_.size(); }
    std::size_t retired_count() const { return retired_.size(); }

    // Retired nodes left behind by ended threads and not yet freed.
    static std::size_t orphan_count();
    // Free nodes waiting in the spare pool.
    static std::size_t spare_count();

private:
    friend class scoped_hazard_record;
    static void install(hazard_record* record) { current_ = record; }
    [[noreturn]] static void no_record();

    queue_node* allocate_slow();
    void to_free_list(queue_node* node);
    // Hands spare_batch nodes to the spare pool once the free list is full.
    void trim_free_list();

    static constinit inline thread_local hazard_record* current_ = nullptr;

    std::uint64_t index_;
    std::atomic<void*>* slots_;  // this record's row of the hazard table
    std::uint64_t reused_ = 0;
    std::uint64_t allocated_ = 0;
    std::uint64_t scans_ = 0;
    std::vector<queue_node*> free_;
    std::vector<queue_node*> retired_;
    std::vector<void*> scratch_;
};

}  // namespace zel::concurrent
