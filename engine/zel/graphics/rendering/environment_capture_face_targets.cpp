#include "engine/zel/graphics/rendering/environment_capture_face_targets.hpp"

#include <algorithm>

#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/slice_view_descriptions.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_state render_target_state = 0x4;
constexpr resource_state unordered_access_state = 0x8;
constexpr resource_state depth_write_state = 0x10;
constexpr resource_state shader_resource_state = 0xC0;
constexpr resource_state depth_read_state = 0xE0;

resource_barrier transition(const texture& t, std::uint32_t subresource, resource_state before,
                            resource_state after) {
    return transition_barrier(t.native(), before, after, subresource);
}

std::unique_ptr<framebuffer> face_framebuffer(graphics::device& device, const std::vector<texture*>& targets,
                                              const texture& depth, std::int32_t face) {
    framebuffer_desc desc(static_cast<std::int32_t>(targets.size()));
    for (texture* target : targets)
        desc.add_render_target(target->native(), render_target_view_for_slice(target->description(), face, 0));
    desc.set_depth_target(depth.native(), depth_stencil_view_for_slice(depth.description(), face));
    return desc.create(device);
}

template <typename T>
const T& checked_at(const std::vector<std::unique_ptr<T>>& items, std::int32_t i) {
    ZEL_GRAPHICS_CHECK(i >= 0 && static_cast<std::size_t>(i) < items.size());
    return *items[static_cast<std::size_t>(i)];
}

}  // namespace

environment_capture_face_targets::environment_capture_face_targets(graphics::device& device,
                                                                   std::int32_t edge_length, texture& depth,
                                                                   texture& normal, texture& albedo,
                                                                   texture& luminance, texture& illumination,
                                                                   std::int32_t set_index)
    : set_index_(set_index),
      mip_count_(std::max(illumination.description().mip_levels, 1)),
      edge_length_(edge_length),
      depth_(&depth),
      normal_(&normal),
      albedo_(&albedo),
      luminance_(&luminance),
      illumination_(&illumination),
      viewport_(0.0f, 0.0f, static_cast<float>(edge_length), static_cast<float>(edge_length), 0.0f, 1.0f) {
    for (std::int32_t face = 0; face < face_count; ++face) {
        gbuffer_framebuffers_.push_back(face_framebuffer(device, {&normal, &albedo, &luminance}, depth, face));
        normal_albedo_framebuffers_.push_back(face_framebuffer(device, {&normal, &albedo}, depth, face));
        illumination_framebuffers_.push_back(face_framebuffer(device, {&illumination}, depth, face));
        resource_table_desc read(1);
        read.add(illumination.native(), resource_view_for_slice(illumination.description(), face));
        illumination_read_tables_.push_back(read.create(device));
    }
    const texture_desc& lit = illumination.description();
    for (std::int32_t mip = 0; mip < mip_count_; ++mip) {
        unordered_target_table_desc mip_table(1);
        mip_table.add(illumination.native(), unordered_view_for_slices(lit, mip, 0, face_count));
        illumination_mip_tables_.push_back(mip_table.create(device));
        std::vector<resource_barrier> to_unordered;
        std::vector<resource_barrier> back;
        for (std::int32_t face = 0; face < face_count; ++face) {
            const auto subresource = static_cast<std::uint32_t>(mip + face * mip_count_);
            to_unordered.push_back(transition(illumination, subresource, shader_resource_state, unordered_access_state));
            back.push_back(transition(illumination, subresource, unordered_access_state, shader_resource_state));
        }
        mip_to_unordered_access_.push_back(std::move(to_unordered));
        mip_to_shader_resource_.push_back(std::move(back));
        if (mip == 0)
            for (std::int32_t face = 0; face < face_count; ++face) {
                unordered_target_table_desc face_table(1);
                face_table.add(illumination.native(), unordered_view_for_slices(lit, 0, face, 1));
                illumination_face_tables_.push_back(face_table.create(device));
            }
    }
    after_capture_ = {transition(depth, all_subresources, depth_write_state, depth_read_state),
                      transition(albedo, all_subresources, render_target_state, shader_resource_state),
                      transition(normal, all_subresources, render_target_state, shader_resource_state),
                      transition(luminance, all_subresources, render_target_state, shader_resource_state),
                      transition(illumination, all_subresources, render_target_state, shader_resource_state)};
    before_capture_ = {transition(depth, all_subresources, depth_read_state, depth_write_state),
                       transition(normal, all_subresources, shader_resource_state, render_target_state),
                       transition(albedo, all_subresources, shader_resource_state, render_target_state),
                       transition(luminance, all_subresources, shader_resource_state, render_target_state),
                       transition(illumination, all_subresources, shader_resource_state, render_target_state)};
}

const framebuffer& environment_capture_face_targets::gbuffer_framebuffer(std::int32_t face) const {
    return checked_at(gbuffer_framebuffers_, face);
}

const framebuffer& environment_capture_face_targets::normal_albedo_framebuffer(std::int32_t face) const {
    return checked_at(normal_albedo_framebuffers_, face);
}

const framebuffer& environment_capture_face_targets::illumination_framebuffer(std::int32_t face) const {
    return checked_at(illumination_framebuffers_, face);
}

const unordered_target_table& environment_capture_face_targets::illumination_mip_table(std::int32_t mip) const {
    return checked_at(illumination_mip_tables_, mip);
}

const unordered_target_table& environment_capture_face_targets::illumination_face_table(std::int32_t face) const {
    return checked_at(illumination_face_tables_, face);
}

const resource_table& environment_capture_face_targets::illumination_read_table(std::int32_t face) const {
    return checked_at(illumination_read_tables_, face);
}

const std::vector<resource_barrier>& environment_capture_face_targets::mip_to_unordered_access(std::int32_t mip) const {
    ZEL_GRAPHICS_CHECK(mip >= 0 && mip < mip_count_);
    return mip_to_unordered_access_[static_cast<std::size_t>(mip)];
}

const std::vector<resource_barrier>& environment_capture_face_targets::mip_to_shader_resource(std::int32_t mip) const {
    ZEL_GRAPHICS_CHECK(mip >= 0 && mip < mip_count_);
    return mip_to_shader_resource_[static_cast<std::size_t>(mip)];
}

}  // namespace zel::graphics::rendering
