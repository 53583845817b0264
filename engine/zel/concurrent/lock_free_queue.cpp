#include "engine/zel/concurrent/lock_free_queue.hpp"

#include "engine/zel/concurrent/hazard_record.hpp"
#include "engine/zel/concurrent/spin_pause.hpp"

namespace zel::concurrent {
namespace {

// Loads `source` into a hazard slot and reads it again until the two agree,
// so the node cannot have been retired and reused before it was protected.
// A slot only ever holds null or a node this thread protected and validated,
// and that node cannot be reused while it stays there: when the slot already
// holds what `source` reads, the node is protected without another store
// (and the full fence the store needs), as when try_pop starts over on the
// same head.
queue_node* protect(const std::atomic<queue_node*>& source, std::atomic<void*>& slot) {
    queue_node* node = source.load();
    if (slot.load(std::memory_order_relaxed) == node) return node;
    for (;;) {
        slot.store(node);
        queue_node* again = source.load();
        if (again == node) return node;
        node = again;
    }
}

// After a lost compare-and-swap on head or tail: wait a little, twice as long
// after each further loss, so the threads racing for the same end of the
// queue take turns instead of all retrying at once and passing the cache
// line around for nothing.
class backoff {
public:
    void operator()() {
        for (unsigned i = 0; i < spins_; ++i) spin_pause();
        if (spins_ < max_spins) spins_ *= 2;
    }

private:
    static constexpr unsigned max_spins = 128;
    unsigned spins_ = 1;
};

}  // namespace

// Clearing a hazard slot needs only release order: the reads of the node made
// while it was protected must come before a scan can see the slot empty.
// Setting a slot is sequentially consistent, since the re-read that validates
// it must not move ahead of it.

lock_free_queue::lock_free_queue() {
    auto* dummy = new queue_node;
    dummy->dummy = true;
    head_.store(dummy);
    tail_.store(dummy);
}

lock_free_queue::~lock_free_queue() {
    hazard_record* record = hazard_record::current();
    queue_node* head = head_.load();
    queue_node* node = tail_.load();
    for (;;) {
        queue_node* next = node->next.load();
        const bool last = node == head;
        node->value.reset();
        if (record)
            record->recycle(node);
        else
            delete node;
        if (last) break;
        node = next;
    }
}

void lock_free_queue::push(std::shared_ptr<task>&& value) { push(std::move(value), hazard_record::current_required()); }

bool lock_free_queue::try_pop(std::shared_ptr<task>& out) { return try_pop(out, hazard_record::current_required()); }

void lock_free_queue::push(std::shared_ptr<task>&& value, hazard_record& record) {
    count_.fetch_add(1);
    queue_node* node = record.allocate_node();
    node->next.store(nullptr, std::memory_order_relaxed);
    node->prev.store(nullptr, std::memory_order_relaxed);
    node->dummy = false;
    node->value = std::move(value);

    auto& hazard = record.slot(0);
    queue_node* tail;
    backoff wait;
    for (;;) {
        tail = protect(tail_, hazard);
        node->next.store(tail, std::memory_order_release);
        queue_node* expected = tail;
        if (tail_.compare_exchange_strong(expected, node)) break;
        wait();
    }
    tail->prev.store(node, std::memory_order_release);
    hazard.store(nullptr, std::memory_order_release);
}

bool lock_free_queue::try_pop(std::shared_ptr<task>& out, hazard_record& record) {
    if (count_.load() == 0) return false;
    auto& hazard_head = record.slot(0);
    backoff wait;
    for (;;) {
        queue_node* head = protect(head_, hazard_head);
        // Tail is read only when head has no back link yet. A back link means a
        // node was linked in after head, so tail has moved past it and the
        // comparison with tail could only come out unequal; skipping the read
        // keeps the tail's cache line out of every consumer's cache, which
        // the producers would otherwise have to take back on each push.
        queue_node* prev = head->prev.load(std::memory_order_acquire);
        queue_node* tail = prev ? nullptr : tail_.load();

        if (head->dummy) {
            if (tail == head) {
                hazard_head.store(nullptr, std::memory_order_release);
                return false;
            }
            if (!prev) {
                fix_back_links(head, record);
                continue;
            }
            queue_node* expected = head;
            if (head_.compare_exchange_strong(expected, prev)) record.retire(head);
            continue;
        }

        if (tail == head) {
            // The last value: link a dummy behind it so head can move on. The
            // node is head, protected by slot 0 already; a second slot would
            // only cost another fence.
            if (tail_.load() == tail) {
                queue_node* dummy = record.allocate_node();
                dummy->dummy = true;
                dummy->value.reset();
                dummy->prev.store(nullptr, std::memory_order_relaxed);
                dummy->next.store(tail, std::memory_order_release);
                queue_node* expected = tail;
                if (tail_.compare_exchange_strong(expected, dummy))
                    tail->prev.store(dummy, std::memory_order_release);
                else
                    record.recycle(dummy);
            }
            continue;
        }

        if (!prev) {
            fix_back_links(head, record);
            continue;
        }
        queue_node* expected = head;
        if (!head_.compare_exchange_strong(expected, prev)) {
            wait();
            continue;
        }
        out = std::move(head->value);
        count_.fetch_sub(1);
        record.retire(head);
        hazard_head.store(nullptr, std::memory_order_release);
        return true;
    }
}

// Walks from the tail towards `head`, filling in back links that enqueuers
// have not written yet. Stops as soon as head moves: the nodes behind it may
// then be retired.
void lock_free_queue::fix_back_links(queue_node* head, hazard_record& record) {
    auto& hazard = record.slot(1);
    queue_node* node = protect(tail_, hazard);
    while (head_.load() == head && node != head) {
        queue_node* next = node->next.load(std::memory_order_acquire);
        hazard.store(next);
        if (head_.load() != head) break;
        next->prev.store(node, std::memory_order_release);
        node = next;
    }
    hazard.store(nullptr, std::memory_order_release);
}

}  // namespace zel::concurrent
