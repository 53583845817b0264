#pragma once
// A render pass of several subpasses over one set of attachments, and the
// framebuffer that binds textures to them. Backends without native subpasses
// run each subpass as a render pass of its own.
#include <array>
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_state_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"

namespace vq_gfx {

inline constexpr std::size_t max_multipass_attachments = 10;
inline constexpr std::size_t max_subpasses = 4;

struct multipass_attachment {
    resource_format format = resource_format::undefined;
    // 1: clear on load.
    std::uint32_t load_operation = 0;
    std::uint64_t reserved = 0;
    resource_state initial_state = resource_state::none;
    resource_state final_state = resource_state::none;
};

struct attachment_reference {
    std::uint32_t attachment = 0;
    // The attachment's state during the subpass.
    resource_state state = resource_state::none;
};

struct subpass_desc {
    // At most 8.
    std::vector<attachment_reference> color_references;
    // -1: no depth attachment.
    std::int32_t depth_attachment = -1;
    resource_state depth_state = resource_state::none;
};

struct multipass_blueprint_desc {
    // At most max_multipass_attachments and max_subpasses.
    std::vector<multipass_attachment> attachments;
    std::vector<subpass_desc> subpasses;
};

// One texture, view and clear value per attachment of the blueprint.
struct multipass_framebuffer_desc {
    multipass_blueprint_handle blueprint = no_handle;
    std::vector<texture_handle> textures;
    std::vector<attachment_view> views;
    std::vector<std::array<float, 4>> clear_colors;
    float clear_depth = 1.0f;
    std::uint8_t clear_stencil = 0;
};

}  // namespace vq_gfx
