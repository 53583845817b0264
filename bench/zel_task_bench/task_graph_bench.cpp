// Cost per task of a task graph run through the executer the way the
// renderer runs a frame, against the same graph as a TBB flow graph of
// continue nodes run in an arena of the same number of threads, and a plain
// loop calling the same functions on one thread. Arguments: threads, tasks.
//   fan-out: one root, `tasks` work nodes after it, one exit node after all;
//   chains:  one root, 100 chains of tasks / 100 work nodes, one exit node
//            after the end of every chain.
// Each iteration runs the whole graph once, as a frame does; building it is
// not timed, and the first frame (which sizes what later frames reuse) runs
// before timing starts.
#include <benchmark/benchmark.h>

#include <oneapi/tbb/flow_graph.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/concurrent/dispatching_task.hpp"
#include "engine/zel/concurrent/main_thread_task_loop.hpp"
#include "engine/zel/concurrent/scoped_hazard_record.hpp"

namespace {

using namespace zel::concurrent;

constexpr int chain_count = 100;

// The same small piece of work for all: one step of a linear congruential
// generator on the task's own state, which has a cache line of its own.
struct alignas(64) work_state {
    std::uint64_t value = 1;
};

void work(work_state& state) {
    state.value = state.value * 6364136223846793005ull + 1442695040888963407ull;
    benchmark::DoNotOptimize(state.value);
}

class work_task : public dispatching_task {
public:
    explicit work_task(work_state& state) : dispatching_task("work"), state_(state) {}

protected:
    void execute_dispatched() override { work(state_); }

private:
    work_state& state_;
};

class root_task : public dispatching_task {
public:
    root_task() : dispatching_task("root") {}

protected:
    void execute_dispatched() override {}
};

std::int64_t task_argument(const benchmark::State& state) { return state.range(1); }

void BM_plain_loop(benchmark::State& state) {
    std::vector<work_state> states(static_cast<std::size_t>(task_argument(state)));
    for (auto _ : state)
        for (auto& s : states) work(s);
    state.SetItemsProcessed(state.iterations() * task_argument(state));
}

void run_engine_graph(benchmark::State& state, int chains) {
    const int tasks = static_cast<int>(task_argument(state));
    scoped_hazard_record main_record;
    zel::graphics::concurrency_tools tools(static_cast<std::size_t>(state.range(0)));
    main_thread_task_loop loop(1);
    std::vector<work_state> states(static_cast<std::size_t>(tasks));
    auto root = std::make_shared<root_task>();
    std::vector<std::shared_ptr<work_task>> nodes;
    for (int chain = 0; chain < chains; ++chain) {
        std::shared_ptr<dispatching> previous = root;
        for (int i = 0; i < tasks / chains; ++i) {
            nodes.push_back(std::make_shared<work_task>(states[nodes.size()]));
            previous->add_successor(nodes.back());
            previous = nodes.back();
        }
        previous->add_successor(loop.get_exit_task());
    }
    const std::vector<std::shared_ptr<dispatching>> roots{root};
    auto frame = [&] {
        arm_graph(roots);
        root->dispatch(tools);
        loop.run(tools, tools.workers(), true);
    };
    frame();
    for (auto _ : state) frame();
    if (tools.front().has_failed()) state.SkipWithError("a task failed");
    state.SetItemsProcessed(state.iterations() * tasks);
}

void run_tbb_graph(benchmark::State& state, int chains) {
    using namespace oneapi::tbb;
    const int threads = static_cast<int>(state.range(0));
    const int tasks = static_cast<int>(task_argument(state));
    global_control limit(global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
    task_arena arena(threads);
    arena.execute([&] {
        using node = flow::continue_node<flow::continue_msg>;
        flow::graph graph;
        std::vector<work_state> states(static_cast<std::size_t>(tasks));
        node root(graph, [](const flow::continue_msg&) {});
        node exit(graph, [](const flow::continue_msg&) {});
        std::vector<std::unique_ptr<node>> nodes;
        for (int chain = 0; chain < chains; ++chain) {
            node* previous = &root;
            for (int i = 0; i < tasks / chains; ++i) {
                work_state& s = states[nodes.size()];
                nodes.push_back(std::make_unique<node>(graph, [&s](const flow::continue_msg&) { work(s); }));
                flow::make_edge(*previous, *nodes.back());
                previous = nodes.back().get();
            }
            flow::make_edge(*previous, exit);
        }
        auto frame = [&] {
            root.try_put(flow::continue_msg());
            graph.wait_for_all();
        };
        frame();
        for (auto _ : state) frame();
    });
    state.SetItemsProcessed(state.iterations() * tasks);
}

void BM_task_graph_fan_out(benchmark::State& state) { run_engine_graph(state, task_argument(state)); }
void BM_task_graph_chains(benchmark::State& state) { run_engine_graph(state, chain_count); }
void BM_tbb_graph_fan_out(benchmark::State& state) { run_tbb_graph(state, task_argument(state)); }
void BM_tbb_graph_chains(benchmark::State& state) { run_tbb_graph(state, chain_count); }

void graph_arguments(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 4, 16})
        for (int tasks : {1000, 10000, 100000}) b->Args({threads, tasks});
    b->ArgNames({"threads", "tasks"})->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_plain_loop)->Args({1, 10000})->ArgNames({"threads", "tasks"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_task_graph_fan_out)->Apply(graph_arguments);
BENCHMARK(BM_tbb_graph_fan_out)->Apply(graph_arguments);
BENCHMARK(BM_task_graph_chains)->Apply(graph_arguments);
BENCHMARK(BM_tbb_graph_chains)->Apply(graph_arguments);

}  // namespace
