#pragma once
// Two existing buffers used in turn by a sort: a current index per GPU
// node, kept equal across nodes, and four view tables given by the creator.
#include <array>
#include <cstdint>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics {

class device;

// The tables are not owned; they and the buffers outlive the pair.
class buffer_ping_pong {
public:
    buffer_ping_pong(graphics::device& device, buffer& first, buffer& second, const unordered_target_table& first_uav,
                     const unordered_target_table& second_uav, const resource_table& first_srv,
                     const resource_table& second_srv);

    // One transition of the current buffer, all subresources.
    void to_unordered_access(command_list& list) const;
    void to_shader_resource(command_list& list) const;
    // The other buffer becomes current on every node.
    void flip();
    std::int32_t current_index() const;

    buffer& current() const { return current_index() == 0 ? first_ : second_; }
    const unordered_target_table& unordered_table(std::int32_t index) const { return index == 0 ? first_uav_ : second_uav_; }
    const resource_table& shader_resource_table(std::int32_t index) const { return index == 0 ? first_srv_ : second_srv_; }

private:
    void transition(command_list& list, resource_state before, resource_state after) const;

    const afr_state* nodes_;
    std::array<std::int32_t, afr_state::max_node_count> current_{};
    buffer& first_;
    buffer& second_;
    const unordered_target_table& first_uav_;
    const unordered_target_table& second_uav_;
    const resource_table& first_srv_;
    const resource_table& second_srv_;
};

}  // namespace zel::graphics
