#pragma once
// The output target a frame is drawn into (the swap-chain buffer or a
// capture texture): the texture, the states it is in before and must be in
// after the frame, and the views passes write it through.
#include "engine/zel/graphics/resource_descriptions.hpp"

namespace zel::graphics {
class framebuffer;
class texture;
class unordered_target_table;
}  // namespace zel::graphics

namespace zel::graphics::rendering {

struct render_target {
    graphics::texture* texture = nullptr;
    resource_state state_before = 0;
    resource_state state_after = 0;
    const unordered_target_table* unordered_table = nullptr;
    // Render target 0 is the output.
    const graphics::framebuffer* framebuffer = nullptr;
    // The post-processing tasks record only when it is set.
    bool skip = false;
    bool transition = false;
};

}  // namespace zel::graphics::rendering
