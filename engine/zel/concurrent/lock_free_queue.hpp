#pragma once
// A multi-producer, multi-consumer FIFO of tasks without locks: a doubly
// linked list whose back links are filled in lazily (an optimistic queue),
// with node memory recycled through the calling threads' hazard records.
// Every thread that pushes or pops must own a hazard record.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/zel/concurrent/false_sharing_protection.hpp"
#include "engine/zel/concurrent/queue_node.hpp"

namespace zel::concurrent {

class hazard_record;
class task;

class lock_free_queue {
public:
    lock_free_queue();
    // Drops the tasks still queued. No other thread may use the queue then.
    ~lock_free_queue();
    lock_free_queue(const lock_free_queue&) = delete;
    lock_free_queue& operator=(const lock_free_queue&) = delete;

    // With the calling thread's record (any_error when it has none).
    void push(std::shared_ptr<task>&& value);
    bool try_pop(std::shared_ptr<task>& out);

    // With a record the caller already looked up.
    void push(std::shared_ptr<task>&& value, hazard_record& record);
    // False when the queue is empty; `out` is left untouched then.
    bool try_pop(std::shared_ptr<task>& out, hazard_record& record);

    // Values pushed and not yet taken; a hint only while others use the queue.
    std::int32_t approximate_size() const { return count_.load(); }

private:
    void fix_back_links(queue_node* head, hazard_record& record);

    // Count, head and tail are written by different threads at once.
    alignas(cache_line_size) std::atomic<std::int32_t> count_{0};
    alignas(cache_line_size) std::atomic<queue_node*> head_;
    alignas(cache_line_size) std::atomic<queue_node*> tail_;
};

}  // namespace zel::concurrent
