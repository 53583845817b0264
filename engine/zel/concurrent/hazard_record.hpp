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
    // Free nodes beyond this many go back to the system.
    static constexpr std::size_t free_list_limit = 2048;

    // Takes the hazard-table row `index`. Throws any_error when the index lies
    // outside the table or another live record owns the row.
    explicit hazard_record(std::uint64_t index);
    // The thread-exit steps: clears the row, scans, frees the free nodes and
    // leaves nodes still protected elsewhere to a later scan of another thread.
    ~hazard_record();
    hazard_record(const hazard_record&) = delete;
    hazard_record& operator=(const hazard_record&) = delete;

    // The calling thread's record, or null when it has none.
    static hazard_record* current();
    // The same; throws any_error when the calling thread has none.
    static hazard_record& current_required();

    std::uint64_t index() const { return index_; }
    std::atomic<void*>& slot(std::size_t i);

    queue_node* allocate_node();
    // For a node that was taken but never linked into a queue, so no other
    // thread can have seen it.
    void recycle(queue_node* node);
    void retire(queue_node* node);
    void scan();

    std::uint64_t reused_count() const { return reused_; }
    std::uint64_t allocated_count() const { return allocated_; }
    std::uint64_t scan_count() const { return scans_; }
    std::size_t free_count() const { return free_.size(); }
    std::size_t retired_count() const { return retired_.size(); }

    // Retired nodes left behind by ended threads and not yet freed.
    static std::size_t orphan_count();

private:
    friend class scoped_hazard_record;
    static void install(hazard_record* record);

    void to_free_list(queue_node* node);

    std::uint64_t index_;
    std::uint64_t reused_ = 0;
    std::uint64_t allocated_ = 0;
    std::uint64_t scans_ = 0;
    std::vector<queue_node*> free_;
    std::vector<queue_node*> retired_;
    std::vector<void*> scratch_;
};

}  // namespace zel::concurrent
