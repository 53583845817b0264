#include "engine/zel/concurrent/hazard_record.hpp"

#include <algorithm>
#include <mutex>
#include <string>

#include "engine/zel/concurrent/hazard_table.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {
namespace {

// Retired nodes of ended threads that some other thread still protected when
// their owner ended. The next scan of any thread adopts them, so they are
// freed once nobody looks at them instead of staying allocated for good.
struct orphanage {
    std::mutex lock;
    std::vector<queue_node*> nodes;
    std::atomic<std::size_t> count{0};

    ~orphanage() {
        for (queue_node* node : nodes) delete node;
    }
};

orphanage& orphans() {
    static orphanage instance;
    return instance;
}

// Free nodes handed over between threads in whole batches, so its lock is
// taken once per spare_batch nodes.
struct spare_pool {
    std::mutex lock;
    std::vector<std::vector<queue_node*>> batches;
    std::atomic<std::size_t> count{0};

    ~spare_pool() {
        for (auto& batch : batches)
            for (queue_node* node : batch) delete node;
    }
};

spare_pool& spares() {
    static spare_pool instance;
    return instance;
}

}  // namespace

hazard_record::hazard_record(std::uint64_t index) : index_(index), slots_(nullptr) {
    if (index >= hazard_table::capacity)
        throw exceptions::any_error("Engine thread index " + std::to_string(index) + " is outside the " +
                                    std::to_string(hazard_table::capacity) +
                                    " rows of the hazard table; the thread cannot use task queues.");
    if (!hazard_table::claim_row(index))
        throw exceptions::any_error("Hazard table row " + std::to_string(index) +
                                    " is already owned by another thread's hazard record.");
    slots_ = &hazard_table::slot(index, 0);
    retired_.reserve(scan_threshold);
    scratch_.reserve(hazard_table::capacity * hazard_table::slots_per_row);
}

hazard_record::~hazard_record() {
    for (std::size_t i = 0; i < hazard_table::slots_per_row; ++i) slot(i).store(nullptr);
    scan();
    if (!retired_.empty()) {
        auto& o = orphans();
        std::lock_guard guard(o.lock);
        o.nodes.insert(o.nodes.end(), retired_.begin(), retired_.end());
        o.count.store(o.nodes.size());
    }
    for (queue_node* node : free_) delete node;
    hazard_table::release_row(index_);
}

void hazard_record::no_record() {
    throw exceptions::any_error("The calling thread has no hazard record, so it cannot use task queues.");
}

queue_node* hazard_record::allocate_slow() {
    if (spares().count.load(std::memory_order_relaxed) != 0) {
        auto& pool = spares();
        std::lock_guard guard(pool.lock);
        if (!pool.batches.empty()) {
            std::vector<queue_node*> batch = std::move(pool.batches.back());
            pool.batches.pop_back();
            pool.count.fetch_sub(batch.size(), std::memory_order_relaxed);
            free_.swap(batch);
        }
    }
    if (!free_.empty()) return allocate_node();
    ++allocated_;
    return new queue_node;
}

void hazard_record::recycle(queue_node* node) {
    node->value.reset();
    to_free_list(node);
}

void hazard_record::scan() {
    ++scans_;
    auto& o = orphans();
    if (o.count.load() != 0) {
        std::lock_guard guard(o.lock);
        retired_.insert(retired_.end(), o.nodes.begin(), o.nodes.end());
        o.nodes.clear();
        o.count.store(0);
    }

    // Only the rows ever claimed: each row is a cache line its owner writes
    // on every queue operation, so reading all 128 on every scan would cost
    // more than the scan itself.
    scratch_.clear();
    hazard_table::collect(hazard_table::rows_in_use(), scratch_);
    std::sort(scratch_.begin(), scratch_.end());
    // Unprotected nodes go to the free list in one pass; protected ones stay
    // retired, in their order.
    std::size_t kept = 0;
    for (queue_node* node : retired_) {
        if (!scratch_.empty() && std::binary_search(scratch_.begin(), scratch_.end(), static_cast<void*>(node)))
            retired_[kept++] = node;
        else
            free_.push_back(node);
    }
    retired_.resize(kept);
    while (free_.size() > free_list_limit) trim_free_list();
}

std::size_t hazard_record::orphan_count() { return orphans().count.load(); }

std::size_t hazard_record::spare_count() { return spares().count.load(); }

void hazard_record::to_free_list(queue_node* node) {
    if (free_.size() >= free_list_limit) trim_free_list();
    free_.push_back(node);
}

void hazard_record::trim_free_list() {
    std::vector<queue_node*> batch(free_.end() - spare_batch, free_.end());
    free_.resize(free_.size() - spare_batch);
    auto& pool = spares();
    std::unique_lock guard(pool.lock);
    if (pool.batches.size() < spare_pool_batches) {
        pool.count.fetch_add(batch.size(), std::memory_order_relaxed);
        pool.batches.push_back(std::move(batch));
        return;
    }
    guard.unlock();
    for (queue_node* spare : batch) delete spare;
}

}  // namespace zel::concurrent
