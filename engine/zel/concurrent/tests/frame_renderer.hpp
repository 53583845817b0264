#pragma once
// The scene renderer's use of the task machinery, as a test harness: a loop
// with count 1 whose exit task is the last node of the frame graph; each frame
// arms the graph, dispatches the roots, runs the main-thread loop with re-arm
// and turns a worker's failure into the owner's own error.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/concurrent/dispatching.hpp"
#include "engine/zel/concurrent/main_thread_task_loop.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::concurrent::testing {

class frame_renderer {
public:
    // The exit task follows every one of `last_nodes`.
    frame_renderer(graphics::concurrency_tools& tools, std::vector<std::shared_ptr<dispatching>> roots,
                   const std::vector<std::shared_ptr<dispatching>>& last_nodes)
        : tools_(tools), loop_(1), roots_(std::move(roots)) {
        for (const auto& n : last_nodes) n->add_successor(loop_.get_exit_task());
    }

    void render_frame() {
        arm_graph(roots_);
        for (const auto& root : roots_) root->dispatch(tools_);
        loop_.run(tools_, tools_.workers(), true);
        const thread_front& front = tools_.front();
        if (front.has_failed())
            throw exceptions::any_error("Exception thrown in worker thread.\n\nType:\n" + front.exception_type() +
                                        "\n\nWhat:\n" + front.exception_what());
        arm_graph(roots_);
    }

    main_thread_task_loop& loop() { return loop_; }

private:
    graphics::concurrency_tools& tools_;
    main_thread_task_loop loop_;
    std::vector<std::shared_ptr<dispatching>> roots_;
};

}  // namespace zel::concurrent::testing
