#include "engine/zel/graphics/rendering/rendering_tools/render_target_transition.hpp"

namespace zel::graphics::rendering {
namespace {

void transition(command_list& list, const texture& target, resource_state before, resource_state after) {
    resource_barrier barrier;
    barrier.resource = target.native();
    barrier.state_before = static_cast<std::uint32_t>(before);
    barrier.state_after = static_cast<std::uint32_t>(after);
    list.resource_barriers(1, &barrier);
}

}  // namespace

void render_target_transition::begin(command_list& list, bool skip_clear) const {
    if (state_before != render_target_state) transition(list, *texture, state_before, render_target_state);
    if (clear && !skip_clear) {
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        list.clear_render_target(framebuffer_holder{&framebuffer->native()}, 0, black);
    }
}

void render_target_transition::end(command_list& list) const {
    if (state_after != render_target_state) transition(list, *texture, render_target_state, state_after);
}

}  // namespace zel::graphics::rendering
