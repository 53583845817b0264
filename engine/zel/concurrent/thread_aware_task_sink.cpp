#include "engine/zel/concurrent/thread_aware_task_sink.hpp"

#include <algorithm>
#include <string>

#include "engine/zel/concurrent/hazard_record.hpp"
#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {
namespace {

std::size_t checked_count(std::size_t thread_count) {
    if (thread_count == 0 || thread_count > hazard_table::capacity)
        throw exceptions::any_error("Invalid thread count " + std::to_string(thread_count) +
                                    " for the task sink: it must be between 1 and " +
                                    std::to_string(hazard_table::capacity) + ".");
    return thread_count;
}

}  // namespace

thread_aware_task_sink::thread_aware_task_sink(std::size_t thread_count)
    : thread_count_(checked_count(thread_count)),
      idle_event_(CreateEventExA(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET | CREATE_EVENT_INITIAL_SET,
                                 SYNCHRONIZE | EVENT_MODIFY_STATE)) {
    try {
        slots_ = std::make_unique<thread_slot[]>(thread_count_);
        for (std::size_t i = 0; i < thread_count_; ++i)
            slots_[i].semaphore = std::make_shared<false_sharing_protection<light_binary_semaphore>>();
    } catch (...) {
        if (idle_event_) CloseHandle(idle_event_);
        throw;
    }
    for (auto& slot : slot_of_index_) slot.store(-1, std::memory_order_relaxed);
    slots_[0].owner.store(0);
    slot_of_index_[0].store(0);
}

thread_aware_task_sink::~thread_aware_task_sink() {
    try {
        stopped_.store(1);
        // Without a hazard record this thread cannot take from the queues; their
        // destructors drop the tasks instead.
        if (hazard_record::current()) discard();
        release_all();
    } catch (...) {
        // Nothing queued may run any more; what could not be discarded here is
        // dropped with the queues.
    }
    if (idle_event_) CloseHandle(idle_event_);
}

int thread_aware_task_sink::level_of(const task& t) { return std::clamp(t.priority(), 0, priority_count - 1); }

std::size_t thread_aware_task_sink::checked_thread_index(const task& t) const {
    const std::size_t index = t.thread_index();
    if (index >= thread_count_)
        throw exceptions::any_error("A task is bound to thread " + std::to_string(index) + ", but the task sink serves " +
                                    std::to_string(thread_count_) + " threads.");
    return index;
}

void thread_aware_task_sink::add_pending(std::int64_t count) {
    if (pending_.fetch_add(count) == 0) ResetEvent(idle_event_);
}

void thread_aware_task_sink::finish_one() {
    if (pending_.fetch_sub(1) == 1) SetEvent(idle_event_);
}

void thread_aware_task_sink::push(std::shared_ptr<task>&& t) {
    if (!t) throw exceptions::any_error("A null task was pushed into the task sink.");
    hazard_record& record = hazard_record::current_required();
    const int level = level_of(*t);
    const bool bound = t->is_thread_bound();
    const std::size_t index = bound ? checked_thread_index(*t) : 0;

    // The first unbound top-priority successor a task running here releases
    // runs next on this thread, as the queue would most likely have handed it
    // back anyway: it takes over the finished task's place in the pending
    // count and wakes nobody.
    if (keeper_.sink == this && successor_release_scope::active() && !is_stopped()) {
        if (!bound && level == priority_count - 1 && !*keeper_.next) {
            *keeper_.next = std::move(t);
            return;
        }
        // The node's other successors are queued a batch at a time: one
        // change of the pending count and one round of wake-ups for many.
        auto& list = released();
        list.push_back(std::move(t));
        keeper_.any_released = true;
        if (list.size() - keeper_.first_released == released_batch) queue_released(keeper_.first_released);
        return;
    }

    add_pending(1);
    if (bound) {
        thread_slot& slot = slots_[index];
        slot.queues[level].push(std::move(t), record);
        slot.semaphore->value.release();
    } else {
        shared_[level].push(std::move(t), record);
        wake(1);
    }
    if (is_stopped()) discard();
}

void thread_aware_task_sink::push_many(const std::shared_ptr<task>* first, std::size_t count) {
    if (count == 0) return;
    for (std::size_t i = 0; i < count; ++i) {
        if (!first[i]) throw exceptions::any_error("A null task was pushed into the task sink.");
        if (first[i]->is_thread_bound()) checked_thread_index(*first[i]);
    }
    queue_checked(count, [&](std::size_t i) { return std::shared_ptr<task>(first[i]); });
}

std::vector<std::shared_ptr<task>>& thread_aware_task_sink::released() {
    static thread_local std::vector<std::shared_ptr<task>> list;
    return list;
}

void thread_aware_task_sink::queue_released(std::size_t first) {
    if (!keeper_.any_released) return;
    keeper_.any_released = false;
    auto& list = released();
    if (list.size() <= first) return;
    try {
        queue_checked(list.size() - first, [&](std::size_t i) { return std::move(list[first + i]); });
    } catch (...) {
        list.resize(first);
        throw;
    }
    list.resize(first);
}

template <class Take>
void thread_aware_task_sink::queue_checked(std::size_t count, Take take) {
    hazard_record& record = hazard_record::current_required();
    add_pending(static_cast<std::int64_t>(count));
    std::array<std::uint64_t, (hazard_table::capacity + 63) / 64> woken{};
    std::size_t shared_count = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<task> t = take(i);
        const int level = level_of(*t);
        if (t->is_thread_bound()) {
            const std::size_t index = t->thread_index();
            slots_[index].queues[level].push(std::move(t), record);
            woken[index / 64] |= std::uint64_t{1} << (index % 64);
        } else {
            shared_[level].push(std::move(t), record);
            ++shared_count;
        }
    }
    for (std::size_t i = 0; i < thread_count_; ++i)
        if (woken[i / 64] >> (i % 64) & 1u) slots_[i].semaphore->value.release();
    wake(shared_count);
    if (is_stopped()) discard();
}

void thread_aware_task_sink::wake(std::size_t count) {
    // Ordered after the pushes (sequentially consistent): a thread that marks
    // itself asleep later looks at the queues again before it sleeps.
    if (count == 0 || sleepers_.load() <= 0) return;
    const std::size_t start = next_to_wake_.fetch_add(1, std::memory_order_relaxed) % thread_count_;
    for (std::size_t n = 0; n < thread_count_ && count > 0; ++n) {
        thread_slot& slot = slots_[(start + n) % thread_count_];
        if (!slot.sleeping.load(std::memory_order_relaxed) || !slot.sleeping.exchange(false)) continue;
        sleepers_.fetch_sub(1);
        woken_.fetch_add(1, std::memory_order_relaxed);
        slot.semaphore->value.release();
        --count;
    }
}

void thread_aware_task_sink::end_sleep(thread_slot& slot) {
    if (slot.sleeping.exchange(false)) sleepers_.fetch_sub(1);
}

bool thread_aware_task_sink::take(thread_slot& slot, hazard_record& record, std::shared_ptr<task>& t) {
    for (int level = priority_count - 1; level >= 0; --level)
        if (slot.queues[level].try_pop(t, record) || shared_[level].try_pop(t, record)) return true;
    return false;
}

bool thread_aware_task_sink::run_one(bool wait) {
    hazard_record& record = hazard_record::current_required();
    thread_slot& slot = slots_[calling_thread_slot()];
    std::shared_ptr<task> t;
    while (!is_stopped()) {
        bool found = take(slot, record, t);
        if (!found && wait) {
            // Marked asleep first, then one more look: a push that missed the
            // mark came before it, so this look finds that push's task.
            slot.sleeping.store(true);
            sleepers_.fetch_add(1);
            found = take(slot, record, t);
            if (!found && !slot.semaphore->value.acquire()) {
                end_sleep(slot);
                return false;
            }
            end_sleep(slot);
            if (!found) continue;
        }
        if (found) {
            run_found(slot, t);
            return true;
        }
        return false;
    }
    return false;
}

void thread_aware_task_sink::run_found(thread_slot& slot, std::shared_ptr<task>& t) {
    std::shared_ptr<task> next;
    const continuation_keeper outer = keeper_;
    // The list is empty unless a run_found outside this one is running a
    // task on this thread (a task that runs tasks itself).
    const std::size_t first_released = outer.sink ? released().size() : 0;
    keeper_ = {this, &next, first_released, false};
    try {
        for (unsigned ran = 1;; ++ran) {
            t->execute();
            queue_released(first_released);
            if (!next) break;
            // `next` carries the pending count of the task that just finished.
            t = std::move(next);
            if (is_stopped()) {
                // Never run after a stop: dropped as the discard step would.
                keeper_ = outer;
                t.reset();
                finish_one();
                return;
            }
            if (ran == max_continuations || slot.queues[priority_count - 1].approximate_size() > 0) {
                // Bound work of the same priority comes first, and a long
                // chain goes back to the queue now and then, so this thread
                // still looks at its other work.
                keeper_ = outer;
                push(std::move(t));
                finish_one();
                return;
            }
        }
    } catch (...) {
        keeper_ = outer;
        // What the failed task released before the failure still runs.
        queue_released(first_released);
        finish_one();
        t.reset();
        // A successor kept before a later one failed to dispatch still runs,
        // counted again as an ordinary push.
        if (next) push(std::move(next));
        throw;
    }
    keeper_ = outer;
    finish_one();
    t.reset();
}

void thread_aware_task_sink::stop() {
    stopped_.store(1);
    discard();
    release_all();
}

void thread_aware_task_sink::discard() {
    hazard_record& record = hazard_record::current_required();
    std::shared_ptr<task> t;
    auto drop_all = [&](lock_free_queue& queue) {
        while (queue.try_pop(t, record)) {
            t.reset();
            if (pending_.fetch_sub(1) == 1) {
                SetEvent(idle_event_);
                return false;
            }
        }
        return true;
    };
    for (int level = 0; level < priority_count; ++level) {
        if (!drop_all(shared_[level])) return;
        for (std::size_t i = 0; i < thread_count_; ++i)
            if (!drop_all(slots_[i].queues[level])) return;
    }
}

void thread_aware_task_sink::release_all() {
    for (std::size_t i = 0; i < thread_count_; ++i) slots_[i].semaphore->value.release();
}

std::size_t thread_aware_task_sink::calling_thread_slot() {
    const std::uint64_t index = thread::current_index();
    if (index >= hazard_table::capacity)
        throw exceptions::any_error("Engine thread index " + std::to_string(index) +
                                    " is outside the hazard table; the thread cannot take tasks.");
    const std::int32_t slot = slot_of_index_[index].load(std::memory_order_acquire);
    if (slot >= 0) return static_cast<std::size_t>(slot);
    return claim_slot(index);
}

std::size_t thread_aware_task_sink::claim_slot(std::uint64_t engine_index) {
    auto try_claim = [&](std::size_t slot) {
        std::int64_t expected = -1;
        if (!slots_[slot].owner.compare_exchange_strong(expected, static_cast<std::int64_t>(engine_index))) return false;
        slot_of_index_[engine_index].store(static_cast<std::int32_t>(slot), std::memory_order_release);
        return true;
    };
    if (engine_index < thread_count_ && try_claim(engine_index)) return engine_index;
    for (std::size_t slot = 1; slot < thread_count_; ++slot)
        if (try_claim(slot)) return slot;
    throw exceptions::any_error("Engine thread " + std::to_string(engine_index) + " cannot take tasks: all " +
                                std::to_string(thread_count_) + " thread slots of the task sink are taken.");
}

}  // namespace zel::concurrent
