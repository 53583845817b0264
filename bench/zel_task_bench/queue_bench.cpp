// Push/pop throughput of the lock-free task queue against a reference
// concurrent queue, both holding shared pointers to tasks. Every thread
// alternates one push and one pop of its own task object, so no reference
// count is touched and only the queues are measured.
#include <benchmark/benchmark.h>

#include <concurrentqueue.h>

#include <memory>

#include "bench/zel_task_bench/engine_thread_run.hpp"
#include "engine/zel/concurrent/lock_free_queue.hpp"
#include "engine/zel/concurrent/task.hpp"

namespace {

using zel::concurrent::task;

constexpr std::int64_t pairs_per_thread = 100000;

struct empty_task : task {
    void execute() override {}
};

template <class Push, class Pop>
void pair_loop(Push push, Pop pop) {
    std::shared_ptr<task> mine = std::make_shared<empty_task>();
    for (std::int64_t i = 0; i < pairs_per_thread; ++i) {
        push(std::move(mine));
        while (!pop(mine)) {
        }
    }
}

void BM_lock_free_queue(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        zel::concurrent::lock_free_queue queue;
        state.SetIterationTime(zel::bench::run_timed_on_engine_threads(threads, [&](std::size_t) {
            pair_loop([&](std::shared_ptr<task>&& t) { queue.push(std::move(t)); },
                      [&](std::shared_ptr<task>& t) { return queue.try_pop(t); });
        }));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(threads) * pairs_per_thread * 2);
}

void BM_reference_queue(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        moodycamel::ConcurrentQueue<std::shared_ptr<task>> queue;
        state.SetIterationTime(zel::bench::run_timed_on_engine_threads(threads, [&](std::size_t) {
            pair_loop([&](std::shared_ptr<task>&& t) { queue.enqueue(std::move(t)); },
                      [&](std::shared_ptr<task>& t) { return queue.try_dequeue(t); });
        }));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(threads) * pairs_per_thread * 2);
}

BENCHMARK(BM_lock_free_queue)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference_queue)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
