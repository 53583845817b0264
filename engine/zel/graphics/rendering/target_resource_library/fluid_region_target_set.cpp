#include "engine/zel/graphics/rendering/target_resource_library/fluid_region_target_set.hpp"

#include <string>

#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_state render_target_state = 4;
constexpr resource_state shader_resource_state = 192;
constexpr std::uint32_t sr_rt = texture_desc::shader_resource | texture_desc::render_target;
constexpr std::uint32_t sr_ua = texture_desc::shader_resource | texture_desc::unordered_access;

struct fluid_target {
    DXGI_FORMAT format;
    std::int32_t scale;  // of the half size
    resource_state state;
    float clear;
};

// In order: depth, normal, doubled depth, colour, and the far-cleared depth.
constexpr fluid_target fluid_targets[fluid_region_target_set::target_count] = {
    {DXGI_FORMAT_R32_FLOAT, 1, shader_resource_state, 0.0f},
    {DXGI_FORMAT_R10G10B10A2_UNORM, 1, render_target_state, 0.0f},
    {DXGI_FORMAT_R32_FLOAT, 2, shader_resource_state, 0.0f},
    {DXGI_FORMAT_R8G8B8A8_SNORM, 1, render_target_state, 0.0f},
    {DXGI_FORMAT_R32_FLOAT, 1, shader_resource_state, 10000000.0f},
};

}  // namespace

fluid_region_target_set::fluid_region_target_set(graphics::device& device, std::int32_t half_width,
                                                 std::int32_t half_height, const texture& half_depth) {
    const texture_desc chain_desc(DXGI_FORMAT_R32_FLOAT, sr_ua, half_width, half_height, 0, 1, 1);
    depth_chain_ =
        std::make_unique<texture_chain>(device, chain_desc, 1, "fluid_region_transparent_depth_chain", false);
    thickness_chain_ =
        std::make_unique<texture_chain>(device, chain_desc, 1, "fluid_region_transparent_thickness_chain", false);
    for (std::size_t i = 0; i < target_count; ++i) {
        const fluid_target& t = fluid_targets[i];
        const texture_desc desc(t.format, sr_rt, half_width * t.scale, half_height * t.scale, 0, 1, 1);
        resource_clear_value clear;
        clear.format = t.format;
        clear.color[0] = t.clear;
        targets_[i] = std::make_unique<texture>(device, 1, desc, t.state, clear, -1, 0u);
        targets_[i]->set_name(("fluid_region_target_" + std::to_string(i)).c_str());
        framebuffer_desc fb(1);
        fb.add_render_target(targets_[i]->native(), render_target_view_for_texture(desc));
        if (i == 0)
            fb.set_depth_target(half_depth.native(), depth_stencil_view_for_texture(half_depth.description()));
        framebuffers_[i] = fb.create(device);
        tables_[i] = make_texture_resource_table(device, *targets_[i]);
    }
    const texture& last = *targets_[4];
    const texture& first = *targets_[0];
    to_render_target_ = {transition_barrier(last.native(), shader_resource_state, render_target_state),
                         transition_barrier(first.native(), shader_resource_state, render_target_state)};
    to_shader_resource_ = {transition_barrier(last.native(), render_target_state, shader_resource_state),
                           transition_barrier(first.native(), render_target_state, shader_resource_state)};
}

fluid_region_target_set::~fluid_region_target_set() = default;

void fluid_region_target_set::to_render_targets(command_list& list) const {
    list.resource_barriers(2, to_render_target_.data());
}

void fluid_region_target_set::to_shader_resources(command_list& list) const {
    list.resource_barriers(2, to_shader_resource_.data());
}

}  // namespace zel::graphics::rendering
