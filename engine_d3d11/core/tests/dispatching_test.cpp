// The Direct3D 11 programs run their frame tasks on the engine core's task
// graph nodes; these cases pin down what their renderers rely on.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/concurrent/dispatching_task.hpp"
#include "engine/zel/concurrent/task_sink.hpp"

namespace {

using zel::concurrent::dispatching_task;
using zel::concurrent::task;
using zel::concurrent::task_sink;

// Keeps what is dispatched to it and runs it when asked, on this thread.
class queue_sink : public task_sink {
public:
    void push(std::shared_ptr<task>&& t) override { queue.push_back(std::move(t)); }
    bool run_one(bool) override {
        if (queue.empty()) return false;
        auto t = std::move(queue.front());
        queue.pop_front();
        t->execute();
        return true;
    }
    void stop() override { queue.clear(); }
    bool is_stopped() const override { return false; }
    std::int64_t pending_count() const override { return static_cast<std::int64_t>(queue.size()); }

    void run_all() {
        while (run_one(false)) {
        }
    }

    std::deque<std::shared_ptr<task>> queue;
};

class named_task : public dispatching_task {
public:
    named_task(const std::string& name, std::vector<std::string>& order) : dispatching_task(name), order_(order) {}

protected:
    void execute_dispatched() override { order_.push_back(name()); }

private:
    std::vector<std::string>& order_;
};

struct diamond {
    std::vector<std::string> order;
    std::shared_ptr<named_task> a = std::make_shared<named_task>("A", order);
    std::shared_ptr<named_task> b = std::make_shared<named_task>("B", order);
    std::shared_ptr<named_task> c = std::make_shared<named_task>("C", order);
    std::shared_ptr<named_task> d = std::make_shared<named_task>("D", order);

    diamond() {
        a->add_successor(b);
        a->add_successor(c);
        b->add_successor(d);
        c->add_successor(d);
    }
    std::vector<std::int32_t> counts() const {
        return {a->pending_count(), b->pending_count(), c->pending_count(), d->pending_count()};
    }
};

TEST(D3D11TaskDispatching, DiamondArmedFromItsRootRunsTheJoinLast) {
    diamond g;
    queue_sink sink;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Building counts the edges; after a frame the walk counts them again.
        if (frame > 0) g.a->arm();
        EXPECT_EQ(g.counts(), (std::vector<std::int32_t>{0, 1, 1, 2}));
        g.order.clear();
        g.a->dispatch(sink);
        ASSERT_TRUE(sink.run_one(false));  // A
        EXPECT_EQ(sink.queue.size(), 2u);  // B and C, not D
        EXPECT_EQ(g.d->pending_count(), 2);
        ASSERT_TRUE(sink.run_one(false));  // B
        EXPECT_EQ(g.d->pending_count(), 1);
        EXPECT_EQ(sink.queue.size(), 1u);
        sink.run_all();
        EXPECT_EQ(g.order, (std::vector<std::string>{"A", "B", "C", "D"}));
        EXPECT_EQ(g.counts(), (std::vector<std::int32_t>{0, 0, 0, 0}));
        EXPECT_FALSE(g.a->is_armed());
        EXPECT_FALSE(g.d->is_armed());
    }
    // An armed node is counted once however many paths reach it, and arming
    // twice counts nothing more.
    g.a->arm();
    g.a->arm();
    EXPECT_EQ(g.counts(), (std::vector<std::int32_t>{0, 1, 1, 2}));
}

TEST(D3D11TaskDispatching, DoubleEdgeCountsTwiceAndDispatchesOnce) {
    std::vector<std::string> order;
    auto first = std::make_shared<named_task>("first", order);
    auto second = std::make_shared<named_task>("second", order);
    first->add_successor(second);
    first->add_successor(second);
    EXPECT_EQ(second->pending_count(), 2);
    queue_sink sink;
    first->dispatch(sink);
    sink.run_one(false);
    EXPECT_EQ(second->pending_count(), 0);
    EXPECT_EQ(sink.queue.size(), 1u);
    sink.run_all();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    first->arm();
    EXPECT_EQ(second->pending_count(), 2);
}

TEST(D3D11TaskDispatching, ClearSuccessorsDetachesTheFinalTask) {
    std::vector<std::string> order;
    auto lone = std::make_shared<named_task>("lone", order);
    lone->clear_successors();
    EXPECT_TRUE(lone->successors().empty());
    EXPECT_EQ(lone->pending_count(), 0);

    // The renderer's end-of-frame task: attached for a frame, detached after.
    auto last = std::make_shared<named_task>("last", order);
    auto end = std::make_shared<named_task>("end", order);
    last->add_successor(end);
    EXPECT_EQ(end->pending_count(), 1);
    last->clear_successors();
    EXPECT_EQ(end->pending_count(), 0);
    EXPECT_TRUE(last->successors().empty());
    queue_sink sink;
    last->dispatch(sink);
    sink.run_all();
    EXPECT_EQ(order, std::vector<std::string>{"last"});
}

class failing_task : public dispatching_task {
public:
    failing_task() : dispatching_task("failing") {}

protected:
    void execute_dispatched() override { throw std::runtime_error("work failed"); }
};

TEST(D3D11TaskDispatching, FailedWorkLeavesItsSuccessorsWaiting) {
    std::vector<std::string> order;
    auto failing = std::make_shared<failing_task>();
    auto next = std::make_shared<named_task>("next", order);
    failing->add_successor(next);
    queue_sink sink;
    failing->dispatch(sink);
    EXPECT_THROW(sink.run_one(false), std::runtime_error);
    EXPECT_EQ(next->pending_count(), 1);
    EXPECT_TRUE(sink.queue.empty());
    EXPECT_TRUE(order.empty());
}

TEST(D3D11TaskDispatching, TaskNotOwnedBySharedPointerCannotBeDispatched) {
    std::vector<std::string> order;
    named_task unowned("unowned", order);
    queue_sink sink;
    EXPECT_THROW(unowned.dispatch(sink), std::bad_weak_ptr);
    EXPECT_TRUE(sink.queue.empty());
}

}  // namespace
