#include "engine/zel/concurrent/hazard_record.hpp"

#include <algorithm>
#include <mutex>
#include <string>

#include "engine/zel/concurrent/hazard_table.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {
namespace {

thread_local hazard_record* current_record = nullptr;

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

}  // namespace

hazard_record::hazard_record(std::uint64_t index) : index_(index) {
    if (index >= hazard_table::capacity)
        throw exceptions::any_error("Engine thread index " + std::to_string(index) + " is outside the " +
                                    std::to_string(hazard_table::capacity) +
                                    " rows of the hazard table; the thread cannot use task queues.");
    if (!hazard_table::claim_row(index))
        throw exceptions::any_error("Hazard table row " + std::to_string(index) +
                                    " is already owned by another thread's hazard record.");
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

hazard_record* hazard_record::current() { return current_record; }

hazard_record& hazard_record::current_required() {
    if (!current_record)
        throw exceptions::any_error("The calling thread has no hazard record, so it cannot use task queues.");
    return *current_record;
}

void hazard_record::install(hazard_record* record) { current_record = record; }

std::atomic<void*>& hazard_record::slot(std::size_t i) { return hazard_table::slot(index_, i); }

queue_node* hazard_record::allocate_node() {
    if (!free_.empty()) {
        queue_node* node = free_.back();
        free_.pop_back();
        ++reused_;
        return node;
    }
    ++allocated_;
    return new queue_node;
}

void hazard_record::recycle(queue_node* node) {
    node->value.reset();
    to_free_list(node);
}

void hazard_record::retire(queue_node* node) {
    node->value.reset();
    retired_.push_back(node);
    if (retired_.size() >= scan_threshold) scan();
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

    // Every row, not only those of indices handed out so far: a record may sit
    // on any row, and reading 128 cache lines once per 256 retirements is cheap.
    scratch_.clear();
    hazard_table::collect(hazard_table::capacity, scratch_);
    std::sort(scratch_.begin(), scratch_.end());
    for (std::size_t i = 0; i < retired_.size();) {
        if (std::binary_search(scratch_.begin(), scratch_.end(), static_cast<void*>(retired_[i]))) {
            ++i;
            continue;
        }
        to_free_list(retired_[i]);
        retired_[i] = retired_.back();
        retired_.pop_back();
    }
}

std::size_t hazard_record::orphan_count() { return orphans().count.load(); }

void hazard_record::to_free_list(queue_node* node) {
    if (free_.size() >= free_list_limit) {
        delete node;
        return;
    }
    free_.push_back(node);
}

}  // namespace zel::concurrent
