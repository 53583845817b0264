#pragma once
// One fence per GPU node for work that is signalled and waited for per
// frame: a submission signals the current node's fence, and the CPU waits
// for the current node's value.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/graphics/command_queue.hpp"
#include "engine/zel/graphics/fence.hpp"

namespace zel::graphics {

class device;

class afr_fence_set {
public:
    // Signals on the device's main queue, on the current node.
    explicit afr_fence_set(device& device);
    afr_fence_set(device& device, command_queue& queue, std::int32_t node);
    ~afr_fence_set();
    afr_fence_set(const afr_fence_set&) = delete;
    afr_fence_set& operator=(const afr_fence_set&) = delete;

    // Signals the next value of the current node's fence; returns it.
    std::uint64_t signal();
    std::uint64_t signal(command_queue& queue, std::int32_t node);
    // Blocks until the current node's fence has reached `value`.
    void wait(std::uint64_t value, fence_event& event);

    fence& current_fence() const { return *fences_[static_cast<std::size_t>(afr_->current_node)]; }
    std::uint64_t current_value() const { return values_[static_cast<std::size_t>(afr_->current_node)]; }

private:
    const afr_state* afr_;
    command_queue* queue_;
    std::int32_t node_;
    std::array<std::uint64_t, afr_state::max_node_count> values_{};
    std::array<std::unique_ptr<fence>, afr_state::max_node_count> fences_;
    std::array<std::unique_ptr<fence_event>, afr_state::max_node_count> events_;
};

}  // namespace zel::graphics
