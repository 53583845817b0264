#include "engine/zel/concurrent/dispatching_task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/zel/concurrent/task_sink.hpp"
#include "engine/zel/concurrent/tests/engine_threads.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {
namespace {

using testing::run_on_engine_threads;

// A sink that only records what was pushed, so a test runs tasks by hand.
class collecting_sink : public task_sink {
public:
    void push(std::shared_ptr<task>&& t) override {
        std::lock_guard guard(lock_);
        queued_.push_back(std::move(t));
    }
    bool run_one(bool) override {
        std::shared_ptr<task> t;
        {
            std::lock_guard guard(lock_);
            if (queued_.empty()) return false;
            t = std::move(queued_.front());
            queued_.erase(queued_.begin());
        }
        t->execute();
        return true;
    }
    void stop() override {}
    bool is_stopped() const override { return false; }
    std::int64_t pending_count() const override { return 0; }

    std::size_t size() {
        std::lock_guard guard(lock_);
        return queued_.size();
    }
    void clear() {
        std::lock_guard guard(lock_);
        queued_.clear();
    }

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<task>> queued_;
};

class node : public dispatching_task {
public:
    explicit node(const std::string& name) : dispatching_task(name) {}
    std::atomic<int> runs{0};
    bool fail = false;

protected:
    void execute_dispatched() override {
        if (fail) throw std::runtime_error("node failed");
        ++runs;
    }
};

std::shared_ptr<node> make(const std::string& name) { return std::make_shared<node>(name); }

struct diamond {
    std::shared_ptr<node> a = make("a"), b = make("b"), c = make("c"), d = make("d");
    diamond() {
        a->add_successor(b);
        a->add_successor(c);
        b->add_successor(d);
        c->add_successor(d);
    }
    std::vector<std::shared_ptr<dispatching>> roots() const { return {a}; }
    std::vector<int> counts() const {
        return {a->pending_count(), b->pending_count(), c->pending_count(), d->pending_count()};
    }
    std::vector<bool> armed() const { return {a->is_armed(), b->is_armed(), c->is_armed(), d->is_armed()}; }
};

TEST(Dispatching, BuiltGraphIsArmedRunsEachNodeOnceAndReArms) {
    diamond g;
    collecting_sink sink;
    EXPECT_EQ(g.counts(), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(g.armed(), (std::vector<bool>{true, true, true, true}));

    for (int run = 1; run <= 3; ++run) {
        g.a->dispatch(sink);
        while (sink.run_one(false)) {
        }
        EXPECT_EQ(g.counts(), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(g.armed(), (std::vector<bool>{false, false, false, false}));
        for (auto* n : {g.a.get(), g.b.get(), g.c.get(), g.d.get()}) EXPECT_EQ(n->runs, run) << n->name();

        arm_graph(g.roots());
        EXPECT_EQ(g.counts(), (std::vector<int>{0, 1, 1, 2}));
        arm_graph(g.roots());  // arming an armed graph changes nothing
        EXPECT_EQ(g.counts(), (std::vector<int>{0, 1, 1, 2}));
        EXPECT_EQ(g.armed(), (std::vector<bool>{true, true, true, true}));
    }
}

TEST(Dispatching, AddAndClearSuccessorsAdjustCountsWhateverTheState) {
    diamond g;
    collecting_sink sink;
    g.a->dispatch(sink);
    while (sink.run_one(false)) {
    }
    auto e = make("e");
    g.d->add_successor(e);  // d has run and is not re-armed
    EXPECT_EQ(e->pending_count(), 1);
    g.b->clear_successors();
    EXPECT_TRUE(g.b->successors().empty());
    EXPECT_EQ(g.d->pending_count(), -1);
    g.d->clear_successors();
    EXPECT_EQ(e->pending_count(), 0);
}

TEST(Dispatching, FailedTaskStaysArmedAndReleasesNothing) {
    diamond g;
    collecting_sink sink;
    g.a->fail = true;
    g.a->dispatch(sink);
    EXPECT_THROW(sink.run_one(false), std::runtime_error);
    EXPECT_TRUE(g.a->is_armed());
    EXPECT_EQ(g.counts(), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(sink.size(), 0u);
}

TEST(Dispatching, DispatchWithoutOwnerThrowsBadWeakPtr) {
    collecting_sink sink;
    auto owned_by_unique = std::make_unique<node>("orphan");
    EXPECT_THROW(owned_by_unique->dispatch(sink), std::bad_weak_ptr);
}

TEST(Dispatching, RunningWithoutADispatchCannotReleaseSuccessors) {
    diamond g;
    try {
        g.a->execute();  // never dispatched: no sink to hand b and c to
        FAIL();
    } catch (const exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "Task graph node \"a\" ran without being dispatched, so it has no sink for its successors.");
    }
}

TEST(Dispatching, LongChainArmsAndDiesWithoutDeepRecursion) {
    constexpr int length = 200000;
    std::vector<std::shared_ptr<dispatching>> roots{make("first")};
    auto last = roots.front();
    for (int i = 1; i < length; ++i) {
        auto next = make("n");
        last->add_successor(next);
        last = next;
    }
    collecting_sink sink;
    roots.front()->dispatch(sink);
    int ran = 0;
    while (sink.run_one(false)) ++ran;
    EXPECT_EQ(ran, length);
    arm_graph(roots);
    EXPECT_EQ(last->pending_count(), 1);
    last.reset();
    roots.clear();  // destroys the whole chain
}

// Two predecessors finishing at the same moment on two threads: exactly one of
// them dispatches the successor.
TEST(Dispatching, NodeWithTwoPredecessorsIsDispatchedExactlyOnce) {
    auto p0 = make("p0"), p1 = make("p1"), s = make("s");
    p0->add_successor(s);
    p1->add_successor(s);
    collecting_sink sink;
    p0->dispatch(sink);  // stores the sink; the pushes themselves are not needed
    p1->dispatch(sink);
    sink.clear();
    const std::vector<std::shared_ptr<dispatching>> roots{p0, p1};

    constexpr int rounds = 3000;
    std::atomic<int> arrived{0}, finished{0}, rearmed{0}, wrong{0};
    run_on_engine_threads(2, [&](std::size_t i) {
        for (int r = 1; r <= rounds; ++r) {
            ++arrived;
            while (arrived < 2 * r) {
            }
            (i == 0 ? p0 : p1)->execute();
            ++finished;
            if (i == 0) {
                while (finished < 2 * r) {
                }
                if (sink.size() != 1) ++wrong;
                sink.clear();
                arm_graph(roots);
                rearmed = r;
            } else {
                while (rearmed < r) {
                }
            }
        }
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(s->pending_count(), 2);
}

}  // namespace
}  // namespace zel::concurrent
