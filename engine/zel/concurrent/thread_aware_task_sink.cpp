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

    add_pending(1);
    if (bound) {
        thread_slot& slot = slots_[index];
        slot.queues[level].push(std::move(t), record);
        slot.semaphore->value.release();
    } else {
        shared_[level].push(std::move(t), record);
        release_all();
    }
    if (is_stopped()) discard();
}

void thread_aware_task_sink::push_many(const std::shared_ptr<task>* first, std::size_t count) {
    if (count == 0) return;
    hazard_record& record = hazard_record::current_required();
    for (std::size_t i = 0; i < count; ++i) {
        if (!first[i]) throw exceptions::any_error("A null task was pushed into the task sink.");
        if (first[i]->is_thread_bound()) checked_thread_index(*first[i]);
    }

    add_pending(static_cast<std::int64_t>(count));
    std::array<std::uint64_t, (hazard_table::capacity + 63) / 64> woken{};
    bool any_shared = false;
    for (std::size_t i = 0; i < count; ++i) {
        const task& t = *first[i];
        const int level = level_of(t);
        if (t.is_thread_bound()) {
            const std::size_t index = t.thread_index();
            slots_[index].queues[level].push(std::shared_ptr<task>(first[i]), record);
            woken[index / 64] |= std::uint64_t{1} << (index % 64);
        } else {
            shared_[level].push(std::shared_ptr<task>(first[i]), record);
            any_shared = true;
        }
    }
    for (std::size_t i = 0; i < thread_count_; ++i)
        if (any_shared || (woken[i / 64] >> (i % 64) & 1u)) slots_[i].semaphore->value.release();
    if (is_stopped()) discard();
}

bool thread_aware_task_sink::run_one(bool wait) {
    hazard_record& record = hazard_record::current_required();
    thread_slot& slot = slots_[calling_thread_slot()];
    std::shared_ptr<task> t;
    while (!is_stopped()) {
        bool found = false;
        for (int level = priority_count - 1; level >= 0 && !found; --level)
            found = slot.queues[level].try_pop(t, record) || shared_[level].try_pop(t, record);
        if (found) {
            try {
                t->execute();
            } catch (...) {
                finish_one();
                t.reset();
                throw;
            }
            finish_one();
            t.reset();
            return true;
        }
        if (!wait) return false;
        if (!slot.semaphore->value.acquire()) return false;
    }
    return false;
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
