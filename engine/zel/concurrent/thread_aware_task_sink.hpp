#pragma once
// The engine's task sink: one lock-free queue per priority level that every
// thread takes from, and for each thread the same set of queues for the tasks
// bound to it, plus a semaphore the thread sleeps on when it finds nothing.
//
// A thread that finds nothing marks itself asleep, looks once more and then
// sleeps; a push of unbound work wakes only as many sleeping threads as it
// brings tasks, and a bound task wakes only its own thread. When a graph node
// finishes, the first of its successors that any thread may run at the top
// priority is kept for the thread that finished it and run next, without a
// trip through the queue (as a chain of nodes runs on one thread anyway).
//
// Slot 0 always belongs to the main thread (engine index 0). Another thread
// gets its slot when it first takes tasks: the slot of its own index when that
// is free, else the lowest free one, so indices shifted by other engine
// threads, or handed back out of order, still find a slot. Bound tasks name
// slots.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/concurrent/false_sharing_protection.hpp"
#include "engine/zel/concurrent/hazard_table.hpp"
#include "engine/zel/concurrent/light_binary_semaphore.hpp"
#include "engine/zel/concurrent/lock_free_queue.hpp"
#include "engine/zel/concurrent/task_sink.hpp"
#include "platform/win32/win32.hpp"

namespace zel::concurrent {

class hazard_record;

class thread_aware_task_sink : public task_sink {
public:
    static constexpr int priority_count = 3;

    // Throws any_error unless 1 <= thread_count <= hazard_table::capacity.
    explicit thread_aware_task_sink(std::size_t thread_count);
    // Stops and discards, but does not wait for threads: the owner joins them first.
    ~thread_aware_task_sink() override;

    void push_many(const std::shared_ptr<task>* first, std::size_t count) override;
    // Throws any_error for a null task or one bound to a thread the sink does
    // not serve; nothing is queued then.
    void push(std::shared_ptr<task>&& t) override;
    // Throws any_error when the calling thread has no hazard record or no
    // slot is left for it.
    bool run_one(bool wait) override;
    void stop() override;
    bool is_stopped() const override { return stopped_.load() != 0; }
    std::int64_t pending_count() const override { return pending_.load(); }

    std::size_t thread_count() const { return thread_count_; }
    // The calling thread's slot (what a task bound to it names), claimed on
    // first use; throws any_error as run_one does when none is left.
    std::size_t calling_thread_slot();
    // Set whenever no task is pending, reset while some are.
    HANDLE idle_event() const { return idle_event_; }
    // Threads marked asleep now, and how many were woken for shared tasks
    // so far: what a test of the waking policy looks at.
    std::int32_t sleeping_count() const { return sleepers_.load(); }
    std::uint64_t threads_woken() const { return woken_.load(std::memory_order_relaxed); }
    // Successors one run_one call runs in a row at most (see run_found).
    static constexpr unsigned max_continuations = 64;

private:
    struct alignas(cache_line_size) thread_slot {
        char padding[cache_line_size]{};
        std::array<lock_free_queue, priority_count> queues;
        std::shared_ptr<false_sharing_protection<light_binary_semaphore>> semaphore;
        std::atomic<std::int64_t> owner{-1};  // engine thread index, -1 while free
        // Set by the thread before it sleeps; cleared by whoever wakes it.
        std::atomic<bool> sleeping{false};
    };

    static int level_of(const task& t);
    std::size_t checked_thread_index(const task& t) const;
    std::size_t claim_slot(std::uint64_t engine_index);
    void add_pending(std::int64_t count);
    void finish_one();
    void discard();
    void release_all();
    // Where push keeps what a task running in run_found on this thread
    // releases: the successor to run next, and the others in the thread's
    // released list from `first_released` on, to be queued together.
    struct continuation_keeper {
        const thread_aware_task_sink* sink;
        std::shared_ptr<task>* next;
        std::size_t first_released;
        bool any_released;  // the list holds some of this run's successors
    };
    static constinit inline thread_local continuation_keeper keeper_{};
    static constexpr std::size_t released_batch = 64;
    static std::vector<std::shared_ptr<task>>& released();

    void queue_released(std::size_t first);
    // Queues count checked tasks, take(i) giving the i-th: one pending
    // change, then each thread woken at most once.
    template <class Take>
    void queue_checked(std::size_t count, Take take);
    bool take(thread_slot& slot, hazard_record& record, std::shared_ptr<task>& t);
    // Runs `t` and then, one after another, the successor each run kept for
    // this thread; finishes what it ran.
    void run_found(thread_slot& slot, std::shared_ptr<task>& t);
    // Wakes up to `count` sleeping threads for as many new shared tasks.
    void wake(std::size_t count);
    // The slot's thread is awake again: unmarks it unless a waker did.
    void end_sleep(thread_slot& slot);

    std::atomic<std::uint16_t> stopped_{0};
    const std::size_t thread_count_;
    std::array<lock_free_queue, priority_count> shared_;
    std::unique_ptr<thread_slot[]> slots_;
    // Slot of each engine thread index, -1 until the thread first takes tasks.
    std::array<std::atomic<std::int32_t>, hazard_table::capacity> slot_of_index_;

    // Written by every push and every finished task on every thread.
    alignas(cache_line_size) std::atomic<std::int64_t> pending_{0};
    HANDLE idle_event_;
    // Threads marked asleep; read by every push of shared work, written only
    // when a thread goes to sleep or is woken.
    alignas(cache_line_size) std::atomic<std::int32_t> sleepers_{0};
    std::atomic<std::uint32_t> next_to_wake_{0};
    std::atomic<std::uint64_t> woken_{0};
    char padding_after_[cache_line_size]{};
};

}  // namespace zel::concurrent
