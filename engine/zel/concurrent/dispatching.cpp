#include "engine/zel/concurrent/dispatching.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent {

dispatching::dispatching(const std::string& name) : name_(name) {}

dispatching::~dispatching() {
    // Successors that only this node keeps alive die with it, and theirs with
    // them: unlinked here one by one, so a long chain does not unwind as deep
    // recursion of destructors.
    std::vector<std::shared_ptr<dispatching>> doomed = std::move(successors_);
    while (!doomed.empty()) {
        std::shared_ptr<dispatching> node = std::move(doomed.back());
        doomed.pop_back();
        if (node.use_count() == 1)
            for (auto& successor : node->successors_) doomed.push_back(std::move(successor));
    }
}

void dispatching::add_successor(const std::shared_ptr<dispatching>& successor) {
    successors_.push_back(successor);
    successor->pending_.fetch_add(1);
}

void dispatching::clear_successors() {
    for (const auto& successor : successors_) successor->pending_.fetch_sub(1);
    successors_.clear();
}

void dispatching::arm() {
    // Depth first with a stack of its own: a long chain of frame tasks must not
    // exhaust the thread's stack. In an acyclic graph a node is never met again
    // while its successors are being armed, so marking it armed on the way in
    // counts every edge of an unarmed node exactly once, as arming on the way
    // out would; in a cyclic graph it also ends instead of recursing forever.
    // The stack is the calling thread's and keeps its memory, so arming a
    // frame's graph allocates nothing after the first frame.
    if (armed_.load()) return;
    static thread_local std::vector<dispatching*> stack;
    stack.clear();
    stack.push_back(this);
    // The armed flag needs only to be seen by the threads that later run the
    // graph, which the dispatch hands it to; successors armed already are not
    // stacked at all (a fan-in node is met once per predecessor).
    while (!stack.empty()) {
        dispatching* node = stack.back();
        stack.pop_back();
        if (node->armed_.load(std::memory_order_relaxed)) continue;
        node->armed_.store(true, std::memory_order_relaxed);
        for (auto it = node->successors_.rbegin(); it != node->successors_.rend(); ++it) {
            (*it)->pending_.fetch_add(1);
            if (!(*it)->armed_.load(std::memory_order_relaxed)) stack.push_back(it->get());
        }
    }
}

void dispatching::release_successors(task_sink* sink) {
    armed_.store(false, std::memory_order_release);
    for (const auto& successor : successors_) {
        if (successor->pending_.fetch_sub(1) != 1) continue;
        if (!sink)
            throw exceptions::any_error("Task graph node \"" + name_ +
                                        "\" ran without being dispatched, so it has no sink for its successors.");
        successor->dispatch(*sink);
    }
}

void arm_graph(const std::vector<std::shared_ptr<dispatching>>& roots) {
    for (const auto& root : roots) root->arm();
}

}  // namespace zel::concurrent
