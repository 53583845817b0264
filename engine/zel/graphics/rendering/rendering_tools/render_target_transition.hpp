#pragma once
// A render target's way into and out of a pass: the barrier into the
// render-target state unless it is there already, an optional clear to
// transparent black, and the barrier to the state the next user expects.
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics::rendering {

struct render_target_transition {
    static constexpr resource_state render_target_state = 4;

    const graphics::texture* texture = nullptr;
    resource_state state_before = render_target_state;
    resource_state state_after = render_target_state;
    bool clear = false;
    const graphics::framebuffer* framebuffer = nullptr;

    void begin(command_list& list, bool skip_clear) const;
    void end(command_list& list) const;
};

}  // namespace zel::graphics::rendering
