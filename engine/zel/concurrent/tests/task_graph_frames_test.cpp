// Frame task graphs driven the way the scene renderer drives them: armed,
// roots dispatched, the main thread in its loop until the exit task has run,
// re-armed for the next frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>
#include <typeinfo>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/concurrent/dispatching_task.hpp"
#include "engine/zel/concurrent/tests/engine_threads.hpp"
#include "engine/zel/concurrent/tests/frame_renderer.hpp"
#include "engine/zel/concurrent/thread.hpp"

namespace zel::concurrent {
namespace {

using graphics::concurrency_tools;
using testing::frame_renderer;
using testing::main_thread_test;

struct violations {
    std::atomic<int> order{0};    // ran before a predecessor, or twice in a frame
    std::atomic<int> binding{0};  // a main-thread task ran elsewhere
    std::atomic<int> on_workers{0};
};

// A frame task that checks, when it runs, that each of its predecessors has
// run once more than it has, and that a task bound to the main thread runs
// there.
class frame_task : public dispatching_task {
public:
    frame_task(const std::string& name, int priority, bool main_thread_only, violations& v, int fail_with = 0)
        : dispatching_task(name), priority_(priority), main_only_(main_thread_only), v_(v), fail_with_(fail_with) {}

    int priority() const override { return priority_; }
    bool is_thread_bound() const override { return main_only_ || bound_slot_ >= 0; }
    std::size_t thread_index() const override { return main_only_ ? 0 : static_cast<std::size_t>(bound_slot_); }

    void bind_to_slot(int slot) { bound_slot_ = slot; }
    std::vector<frame_task*> predecessors;
    std::atomic<int> runs{0};

protected:
    void execute_dispatched() override {
        if (fail_with_) throw std::runtime_error("boom");
        const bool on_main = thread::current_index() == 0;
        if (main_only_ && !on_main) ++v_.binding;
        if (!on_main) ++v_.on_workers;
        const int mine = runs.load();
        for (const frame_task* p : predecessors)
            if (p->runs.load() != mine + 1) ++v_.order;
        runs.store(mine + 1);
    }

private:
    int priority_;
    bool main_only_;
    int bound_slot_ = -1;
    violations& v_;
    int fail_with_;
};

struct frame_graph {
    std::vector<std::shared_ptr<frame_task>> tasks;
    std::vector<std::shared_ptr<dispatching>> roots, last;

    std::shared_ptr<frame_task> add(const std::string& name, int priority, bool main_only, violations& v,
                                    int fail_with = 0) {
        tasks.push_back(std::make_shared<frame_task>(name, priority, main_only, v, fail_with));
        return tasks.back();
    }
    static void connect(const std::shared_ptr<frame_task>& from, const std::shared_ptr<frame_task>& to) {
        from->add_successor(to);
        to->predecessors.push_back(from.get());
    }
    int runs_other_than(int expected) const {
        int wrong = 0;
        for (const auto& t : tasks) wrong += t->runs.load() != expected;
        return wrong;
    }
};

// Two roots (global updates), two layers of six item updates with mixed
// priorities, a visibility join, then submission bound to the main thread.
frame_graph renderer_like_graph(violations& v) {
    frame_graph g;
    auto transforms = g.add("transforms", 2, false, v);
    auto materials = g.add("materials", 1, false, v);
    g.roots = {transforms, materials};
    std::vector<std::shared_ptr<frame_task>> items, lists;
    for (int i = 0; i < 6; ++i) {
        items.push_back(g.add("items_" + std::to_string(i), i % 3, false, v));
        frame_graph::connect(transforms, items.back());
        frame_graph::connect(materials, items.back());
    }
    auto visibility = g.add("visibility", 2, false, v);
    for (auto& item : items) frame_graph::connect(item, visibility);
    for (int i = 0; i < 6; ++i) {
        lists.push_back(g.add("command_list_" + std::to_string(i), 2 - i % 3, false, v));
        frame_graph::connect(visibility, lists.back());
        if (i > 0) frame_graph::connect(items[i - 1], lists.back());
    }
    auto debug_draw = g.add("debug_draw", 1, true, v);
    frame_graph::connect(visibility, debug_draw);
    auto submit = g.add("submit", 2, true, v);
    for (auto& list : lists) frame_graph::connect(list, submit);
    frame_graph::connect(debug_draw, submit);
    g.last = {submit};
    return g;
}

using TaskGraphFrames = main_thread_test;

TEST_F(TaskGraphFrames, SixteenThreadsRunTenThousandReArmedFramesEveryTaskOncePerFrame) {
    concurrency_tools tools(16);
    violations v;
    frame_graph g = renderer_like_graph(v);
    frame_renderer renderer(tools, g.roots, g.last);
    constexpr int frames = 10000;  // 17 tasks a frame: 170,000 task runs
    int frames_with_wrong_counts = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        renderer.render_frame();
        frames_with_wrong_counts += g.runs_other_than(frame) != 0;
    }
    EXPECT_EQ(frames_with_wrong_counts, 0);
    EXPECT_EQ(v.order, 0);
    EXPECT_EQ(v.binding, 0);
    EXPECT_GT(v.on_workers, 0);
    EXPECT_EQ(renderer.loop().count(), 1);
    // The worker that dispatched the last main-thread task may still be
    // finishing its own, so the count settles shortly after the frame ends.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tools.pending_count() != 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    EXPECT_EQ(tools.pending_count(), 0);
    EXPECT_FALSE(tools.front().has_failed());
}

TEST_F(TaskGraphFrames, WideGraphOfAHundredThousandTasksRunsOnEveryThread) {
    concurrency_tools tools(16);
    violations v;
    frame_graph g;
    auto root = g.add("root", 2, false, v);
    g.roots = {root};
    // 250 chains of 400 tasks under one root; every chain ends in the exit task.
    for (int chain = 0; chain < 250; ++chain) {
        auto previous = root;
        for (int i = 0; i < 400; ++i) {
            auto t = g.add("chain", (chain + i) % 3, i == 399 && chain % 50 == 0, v);
            frame_graph::connect(previous, t);
            previous = t;
        }
        g.last.push_back(previous);
    }
    frame_renderer renderer(tools, g.roots, g.last);
    for (int frame = 1; frame <= 3; ++frame) {
        renderer.render_frame();
        EXPECT_EQ(g.runs_other_than(frame), 0) << frame;
    }
    EXPECT_EQ(v.order, 0);
    EXPECT_EQ(v.binding, 0);
    EXPECT_GT(v.on_workers, 0);
}

TEST_F(TaskGraphFrames, WorkerFailureReachesTheOwnerAndEndsTheFrame) {
    concurrency_tools tools(2);
    violations v;
    frame_graph g;
    auto root = g.add("root", 2, false, v);
    auto failing = g.add("failing", 2, false, v, 1);
    failing->bind_to_slot(1);  // the one worker's slot
    auto after = g.add("after", 2, false, v);
    frame_graph::connect(root, failing);
    frame_graph::connect(failing, after);
    g.roots = {root};
    g.last = {after};
    frame_renderer renderer(tools, g.roots, g.last);
    try {
        renderer.render_frame();
        FAIL();
    } catch (const exceptions::any_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Exception thrown in worker thread.\n\nType:\n") +
                                             typeid(std::runtime_error).name() + "\n\nWhat:\nboom");
    }
    EXPECT_EQ(after->runs, 0);  // the exit task never ran: the stopped sink ended the loop
    EXPECT_TRUE(tools.is_stopped());
}

}  // namespace
}  // namespace zel::concurrent
