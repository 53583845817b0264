#pragma once
// A node of a task graph: it knows the nodes that wait for it and counts the
// predecessors it still waits for. A built graph is armed: each node's count
// equals its number of predecessors. Running it brings every count to zero;
// arming the roots again restores them for the next run.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

namespace zel::concurrent {

class task_sink;

class dispatching : private boost::noncopyable {
public:
    explicit dispatching(const std::string& name);
    virtual ~dispatching();

    // Hands the node to the sink to be run.
    virtual void dispatch(task_sink& sink) = 0;

    // Raises the successor's count by one, whatever this node's state.
    void add_successor(const std::shared_ptr<dispatching>& successor);
    // Lowers each successor's count by one and forgets them.
    void clear_successors();
    // Counts this node's edges in its successors again, and theirs, down the
    // graph, unless this node is armed already.
    void arm();

    const std::string& name() const { return name_; }
    std::int32_t pending_count() const { return pending_.load(); }
    bool is_armed() const { return armed_.load(); }
    const std::vector<std::shared_ptr<dispatching>>& successors() const { return successors_; }

protected:
    // After this node has run: unarms it and dispatches, on the calling
    // thread and into `sink`, every successor whose count drops to zero.
    void release_successors(task_sink* sink);

private:
    std::atomic<std::int32_t> pending_{0};
    std::vector<std::shared_ptr<dispatching>> successors_;
    std::atomic<bool> armed_{true};
    std::string name_;
};

// Arms every root in order.
void arm_graph(const std::vector<std::shared_ptr<dispatching>>& roots);

}  // namespace zel::concurrent
