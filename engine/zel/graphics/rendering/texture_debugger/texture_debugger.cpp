#include "engine/zel/graphics/rendering/texture_debugger/texture_debugger.hpp"

#include <cmath>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/render_target.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_state pixel_shader_resource = 128;
constexpr resource_state all_shader_resource = 192;

// A slot not yet set reads nothing through a complete null view.
std::unique_ptr<resource_table> empty_table(graphics::device& device) {
    resource_table_desc desc(0);
    desc.add_empty(resource_view(DXGI_FORMAT_R8G8B8A8_UNORM, view_texture_2d));
    return desc.create(device);
}

bool bit(std::int32_t flags, int index) { return (flags >> index) & 1; }

}  // namespace

bool texture_debugger::group_list::push_back(std::int32_t slot_index) {
    if (end_ == slots_.size()) return false;
    slots_[end_++] = slot_index;
    return true;
}

texture_debugger::texture_debugger(graphics::device& device, const target_resource_library* library,
                                   std::int32_t render_path, const rendering_options& options,
                                   const tools::texture_rectangle_tool& rectangle_tool)
    : device_(device), library_(library), render_path_(render_path), options_(&options),
      rectangle_tool_(&rectangle_tool) {
    for (slot& s : slots_) s.table = empty_table(device_);
}

texture_debugger::~texture_debugger() = default;

void texture_debugger::set_texture(std::int32_t slot_index, const texture& texture, resource_state state,
                                   std::int32_t group, std::int32_t channel, std::int32_t flags) {
    set_texture_with_view(slot_index, texture, resource_view_for_texture(texture.description()), state, group,
                          channel, flags);
}

void texture_debugger::set_texture_with_view(std::int32_t slot_index, const texture& texture,
                                             const resource_view_desc& view, resource_state state,
                                             std::int32_t group, std::int32_t channel, std::int32_t flags) {
    ZEL_GRAPHICS_CHECK_MESSAGE(slot_index >= 0 && slot_index < slot_count, "Texture debugger slot out of range");
    slot& s = slots_[static_cast<std::size_t>(slot_index)];
    if (s.texture == &texture && s.channel == channel && s.flags == flags) {
        s.state = state;
    } else {
        resource_table_desc desc(0);
        desc.add(texture.native(), view);
        auto table = desc.create(device_);
        s.texture = &texture;
        s.state = state;
        s.channel = channel;
        s.flags = flags;
        s.table = std::move(table);
    }
    if (group == 0) return;
    // A full list keeps its first slots; the rest of the frame's additions
    // would be drawn outside the grid anyway.
    if (!groups_[group].push_back(slot_index) && !overflow_logged_) {
        overflow_logged_ = true;
        logging::log("Texture debugger group " + std::to_string(group) + " holds at most " +
                     std::to_string(group_capacity) + " slots; further slots are not shown.");
    }
}

const texture_debugger::slot& texture_debugger::slot_at(std::int32_t index) const {
    ZEL_GRAPHICS_CHECK_MESSAGE(index >= 0 && index < slot_count, "Texture debugger slot out of range");
    return slots_[static_cast<std::size_t>(index)];
}

const texture_debugger::group_list* texture_debugger::group(std::int32_t number) const {
    const auto it = groups_.find(number);
    return it == groups_.end() ? nullptr : &it->second;
}

void texture_debugger::draw(command_list& list, const render_target& target) {
    const D3D12_VIEWPORT native{viewport_.left,  viewport_.top,       viewport_.width,
                                viewport_.height, viewport_.min_depth, viewport_.max_depth};
    list.set_viewports(1, &native);
    if (target.framebuffer) {
        const framebuffer_holder holder{&target.framebuffer->native()};
        list.set_framebuffer(holder);
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        list.clear_render_target(holder, 0, black);
    }
    const std::int32_t n = options_->debug_texture_number;
    const auto found = groups_.find(n);
    if (found == groups_.end()) {
        // A number that names no slot (or an empty one) draws nothing.
        if (n >= 0 && n < slot_count && slots_[static_cast<std::size_t>(n)].texture)
            draw_slot(list, slots_[static_cast<std::size_t>(n)], 0.0f, 0.0f, 1.0f);
    } else if (found->second.size() > 0) {
        const auto columns =
            static_cast<std::size_t>(std::ceil(static_cast<float>(std::sqrt(static_cast<double>(found->second.size())))));
        const float cell = 1.0f / static_cast<float>(columns);
        float x = 0.0f, y = 0.0f;
        std::size_t in_row = 0;
        for (std::int32_t index : found->second) {
            draw_slot(list, slots_[static_cast<std::size_t>(index)], x, y, cell);
            if (++in_row == columns) {
                in_row = 0;
                x = 0.0f;
                y += cell;
            } else {
                x += cell;
            }
        }
    }
    for (auto& [number, members] : groups_) members.clear();
}

void texture_debugger::draw_slot(command_list& list, const slot& s, float x, float y, float size) const {
    if (!s.texture) return;
    const bool transition = s.state != pixel_shader_resource && s.state != all_shader_resource;
    if (transition) {
        const resource_barrier to = transition_barrier(s.texture->native(), s.state, pixel_shader_resource);
        list.resource_barriers(1, &to);
    }
    using float2 = tools::texture_rectangle_tool::float2;
    using float4 = tools::texture_rectangle_tool::float4;
    float4 mask{{0.0f, 0.0f, 0.0f, 0.0f}};
    const bool masked = s.channel != all_channels;
    if (masked && s.channel >= 0 && s.channel < 4) mask[static_cast<std::size_t>(s.channel)] = 1.0f;
    tools::texture_rectangle_flags flags;
    flags.invert_result = masked && bit(s.flags, 1);
    flags.degamma_before_output = bit(s.flags, 2);
    flags.unpack_normals = bit(s.flags, 3);
    flags.unpack_lightmap = bit(s.flags, 4);
    flags.non_linear_scaling = masked && bit(s.flags, 5);
    flags.unpack_velocities = bit(s.flags, 6);
    flags.mask_debug = masked && bit(s.flags, 7);
    rectangle_tool_->draw(list, *s.table, static_cast<std::int32_t>(s.texture->description().format),
                          float2{{x, y}}, float2{{size, size}}, float2{{0.0f, 0.0f}}, float2{{1.0f, 1.0f}}, false,
                          1.0f, masked ? &mask : nullptr, flags);
    if (transition) {
        const resource_barrier back = transition_barrier(s.texture->native(), pixel_shader_resource, s.state);
        list.resource_barriers(1, &back);
    }
}

}  // namespace zel::graphics::rendering
