// Push/pop throughput of the lock-free task queue against two references:
// a list-based lock-free queue of the same family (Boost.Lockfree) and a
// concurrent queue built from per-producer blocks (used without producer
// tokens). Two patterns per thread:
//   pair:  one push, then one pop, over and over;
//   batch: 64 pushes, then 64 pops.
// Every thread pushes task objects it owns and takes back whatever it gets,
// so the total in flight stays fixed and no reference count is touched: only
// the queues are measured. The Boost queue holds raw task pointers, since it
// needs a trivially copyable element; the others hold shared pointers.
#include <benchmark/benchmark.h>

#include <boost/lockfree/queue.hpp>
#include <concurrentqueue.h>

#include <array>
#include <memory>

#include "bench/zel_task_bench/engine_thread_run.hpp"
#include "engine/zel/concurrent/lock_free_queue.hpp"
#include "engine/zel/concurrent/task.hpp"

namespace {

using zel::concurrent::task;

constexpr std::int64_t operations_per_thread = 200000;  // pushes plus pops
constexpr std::size_t batch = 64;

struct empty_task : task {
    void execute() override {}
};

// Wraps each queue in the same two calls; `Item` is what the queue holds.
struct engine_queue {
    using item = std::shared_ptr<task>;
    zel::concurrent::lock_free_queue queue;
    void push(item& t) { queue.push(std::move(t)); }
    bool pop(item& t) { return queue.try_pop(t); }
    static item make(std::shared_ptr<task>& owner) { return owner; }
};

struct boost_queue {
    using item = task*;
    boost::lockfree::queue<task*> queue{1024};
    void push(item& t) {
        while (!queue.push(t)) {
        }
    }
    bool pop(item& t) { return queue.pop(t); }
    static item make(std::shared_ptr<task>& owner) { return owner.get(); }
};

struct concurrent_queue {
    using item = std::shared_ptr<task>;
    moodycamel::ConcurrentQueue<std::shared_ptr<task>> queue;
    void push(item& t) { queue.enqueue(std::move(t)); }
    bool pop(item& t) { return queue.try_dequeue(t); }
    static item make(std::shared_ptr<task>& owner) { return owner; }
};

template <class Queue>
void pair_loop(Queue& queue) {
    std::shared_ptr<task> owner = std::make_shared<empty_task>();
    typename Queue::item mine = Queue::make(owner);
    for (std::int64_t i = 0; i < operations_per_thread / 2; ++i) {
        queue.push(mine);
        while (!queue.pop(mine)) {
        }
    }
}

template <class Queue>
void batch_loop(Queue& queue) {
    std::array<std::shared_ptr<task>, batch> owners;
    std::array<typename Queue::item, batch> mine;
    for (std::size_t i = 0; i < batch; ++i) {
        owners[i] = std::make_shared<empty_task>();
        mine[i] = Queue::make(owners[i]);
    }
    for (std::int64_t round = 0; round < operations_per_thread / static_cast<std::int64_t>(2 * batch); ++round) {
        for (auto& t : mine) queue.push(t);
        for (auto& t : mine)
            while (!queue.pop(t)) {
            }
    }
    // Tasks of other threads may sit in `mine` now; the owners keep every
    // object alive until all threads are done with the queue.
    for (auto& t : mine) t = {};
}

template <class Queue, bool Batch>
void run_queue(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Queue queue;
        state.SetIterationTime(zel::bench::run_timed_on_engine_threads(threads, [&](std::size_t) {
            if constexpr (Batch)
                batch_loop(queue);
            else
                pair_loop(queue);
        }));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(threads) * operations_per_thread);
}

void BM_queue_pair_engine(benchmark::State& state) { run_queue<engine_queue, false>(state); }
void BM_queue_pair_boost(benchmark::State& state) { run_queue<boost_queue, false>(state); }
void BM_queue_pair_concurrent(benchmark::State& state) { run_queue<concurrent_queue, false>(state); }
void BM_queue_batch_engine(benchmark::State& state) { run_queue<engine_queue, true>(state); }
void BM_queue_batch_boost(benchmark::State& state) { run_queue<boost_queue, true>(state); }
void BM_queue_batch_concurrent(benchmark::State& state) { run_queue<concurrent_queue, true>(state); }

#define QUEUE_BENCHMARK(name) \
    BENCHMARK(name)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)

QUEUE_BENCHMARK(BM_queue_pair_engine);
QUEUE_BENCHMARK(BM_queue_pair_boost);
QUEUE_BENCHMARK(BM_queue_pair_concurrent);
QUEUE_BENCHMARK(BM_queue_batch_engine);
QUEUE_BENCHMARK(BM_queue_batch_boost);
QUEUE_BENCHMARK(BM_queue_batch_concurrent);

}  // namespace
