#include "engine/zel/graphics/rendering/buffer_ping_pong.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

buffer_ping_pong::buffer_ping_pong(graphics::device& device, buffer& first, buffer& second,
                                   const unordered_target_table& first_uav, const unordered_target_table& second_uav,
                                   const resource_table& first_srv, const resource_table& second_srv)
    : nodes_(&device.afr()),
      first_(first),
      second_(second),
      first_uav_(first_uav),
      second_uav_(second_uav),
      first_srv_(first_srv),
      second_srv_(second_srv) {}

std::int32_t buffer_ping_pong::current_index() const {
    return current_[static_cast<std::size_t>(nodes_->current_node)];
}

void buffer_ping_pong::flip() {
    const std::int32_t next = 1 - current_index();
    current_.fill(next);
}

void buffer_ping_pong::transition(command_list& list, resource_state before, resource_state after) const {
    resource_barrier barrier;
    barrier.resource = current().native();
    barrier.state_before = before;
    barrier.state_after = after;
    list.resource_barriers(1, &barrier);
}

void buffer_ping_pong::to_unordered_access(command_list& list) const { transition(list, 64, 8); }
void buffer_ping_pong::to_shader_resource(command_list& list) const { transition(list, 8, 64); }

}  // namespace zel::graphics
