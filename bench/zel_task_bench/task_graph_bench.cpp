// Cost per task of a 10,000-task graph run through the executer the way the
// renderer runs a frame, against a plain loop calling the same functions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/concurrent/dispatching_task.hpp"
#include "engine/zel/concurrent/main_thread_task_loop.hpp"
#include "engine/zel/concurrent/scoped_hazard_record.hpp"

namespace {

using namespace zel::concurrent;

constexpr int task_count = 10000;

// The same small piece of work for both: one step of a linear congruential
// generator on the task's own state.
void work(std::uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    benchmark::DoNotOptimize(state);
}

class work_task : public dispatching_task {
public:
    work_task() : dispatching_task("work") {}
    alignas(64) std::uint64_t state = 1;

protected:
    void execute_dispatched() override { work(state); }
};

class root_task : public dispatching_task {
public:
    root_task() : dispatching_task("root") {}

protected:
    void execute_dispatched() override {}
};

void BM_plain_loop(benchmark::State& state) {
    std::vector<work_task> tasks(task_count);
    for (auto _ : state)
        for (auto& t : tasks) work(t.state);
    state.SetItemsProcessed(state.iterations() * task_count);
}

// task_count work tasks in `chains` chains under one root; the exit task
// follows the end of every chain. One chain of task_count tasks is the plain
// loop's order; task_count chains of one are a fan-out that one thread
// dispatches.
void run_graph(benchmark::State& state, int chains) {
    scoped_hazard_record main_record;
    zel::graphics::concurrency_tools tools(static_cast<std::size_t>(state.range(0)));
    main_thread_task_loop loop(1);
    auto root = std::make_shared<root_task>();
    std::vector<std::shared_ptr<work_task>> tasks;
    for (int chain = 0; chain < chains; ++chain) {
        std::shared_ptr<dispatching> previous = root;
        for (int i = 0; i < task_count / chains; ++i) {
            tasks.push_back(std::make_shared<work_task>());
            previous->add_successor(tasks.back());
            previous = tasks.back();
        }
        previous->add_successor(loop.get_exit_task());
    }
    const std::vector<std::shared_ptr<dispatching>> roots{root};
    for (auto _ : state) {
        arm_graph(roots);
        root->dispatch(tools);
        loop.run(tools, tools.workers(), true);
        if (tools.front().has_failed()) state.SkipWithError("a task failed");
        arm_graph(roots);
    }
    state.SetItemsProcessed(state.iterations() * task_count);
}

void BM_task_graph_fan_out(benchmark::State& state) { run_graph(state, task_count); }
void BM_task_graph_100_chains(benchmark::State& state) { run_graph(state, 100); }

BENCHMARK(BM_plain_loop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_task_graph_fan_out)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_task_graph_100_chains)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
