#pragma once
// One link of a lock-free task queue. Nodes are recycled through the
// hazard records, so a node may serve many queues over its life.
#include <atomic>
#include <memory>

namespace zel::concurrent {

class task;

// A cache line each: a node is written by the thread that links it and the
// one that takes it, and neighbours in memory belong to other threads.
struct alignas(64) queue_node {
    // Towards the head: the node pushed just before this one.
    std::atomic<queue_node*> next{nullptr};
    // Towards the tail: the node pushed just after this one; filled in lazily.
    std::atomic<queue_node*> prev{nullptr};
    bool dummy = false;
    std::shared_ptr<task> value;
};

}  // namespace zel::concurrent
