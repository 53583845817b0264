#pragma once
// The render targets a framebuffer blueprint fixes: formats, what happens on
// load, and the states around the pass. Filled by the frame graph.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"

namespace vq_gfx {

struct attachment_output {
    resource_format format = resource_format::undefined;
    // 1: clear on load.
    std::uint32_t load_operation = 0;
    std::uint64_t reserved_a = 0;
    resource_state initial_state = resource_state::none;
    resource_state pass_state = resource_state::none;
    resource_state final_state = resource_state::none;
    std::uint64_t reserved_b = 0;
};

inline constexpr std::uint32_t load_operation_clear = 1;
inline constexpr std::size_t max_color_attachments = 8;

struct pipeline_outputs {
    // At most max_color_attachments entries.
    std::vector<attachment_output> color_attachments;
    attachment_output depth_attachment;
    // Set: the command buffer does not bind the render targets when a render
    // pass begins.
    bool no_bind = false;
};

}  // namespace vq_gfx
