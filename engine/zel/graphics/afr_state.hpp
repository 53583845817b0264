#pragma once
// Alternate-frame rendering over linked GPU nodes: how many nodes the device
// uses and which one renders the current frame.
#include <cstdint>

namespace zel::graphics {

struct afr_state {
    static constexpr std::int32_t max_node_count = 4;

    std::int32_t node_count = 1;
    std::int32_t current_node = 0;

    // Stores max(n, 1) and restarts at node 0. More than max_node_count
    // nodes throws graphics_error: every per-node set holds four slots.
    void set_node_count(std::int32_t node_count);
    // A negative node stands for the current node.
    std::int32_t resolve(std::int32_t node) const { return node < 0 ? current_node : node; }
    void advance() { current_node = (current_node + 1) % node_count; }
    // One bit per node in use.
    std::uint32_t all_nodes_mask() const { return (1u << node_count) - 1; }
};

}  // namespace zel::graphics
