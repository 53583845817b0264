#pragma once
// Everything the capture and illumination passes need to draw one set of a
// reflection capturer's cube textures (depth, normal, albedo, luminance,
// illumination; six slices each, one per face): per-face framebuffers and
// read tables, per-mip unordered tables of the illumination cube and the
// state transitions around a capture. The textures belong to the pool.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"
#include "engine/zel/graphics/viewport.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class environment_capture_face_targets {
public:
    static constexpr std::int32_t face_count = 6;

    environment_capture_face_targets(graphics::device& device, std::int32_t edge_length, texture& depth,
                                     texture& normal, texture& albedo, texture& luminance, texture& illumination,
                                     std::int32_t set_index);
    environment_capture_face_targets(const environment_capture_face_targets&) = delete;
    environment_capture_face_targets& operator=(const environment_capture_face_targets&) = delete;

    std::int32_t set_index() const { return set_index_; }
    std::int32_t mip_count() const { return mip_count_; }
    std::int32_t edge_length() const { return edge_length_; }
    texture& depth() const { return *depth_; }
    texture& normal() const { return *normal_; }
    texture& albedo() const { return *albedo_; }
    texture& luminance() const { return *luminance_; }
    texture& illumination() const { return *illumination_; }

    // Normal, albedo and luminance with the depth target.
    const framebuffer& gbuffer_framebuffer(std::int32_t face) const;
    // Normal and albedo with the depth target.
    const framebuffer& normal_albedo_framebuffer(std::int32_t face) const;
    // Illumination with the depth target.
    const framebuffer& illumination_framebuffer(std::int32_t face) const;
    // All six faces of one illumination mip.
    const unordered_target_table& illumination_mip_table(std::int32_t mip) const;
    // Mip 0 of one face.
    const unordered_target_table& illumination_face_table(std::int32_t face) const;
    // One face of the illumination cube, all mips.
    const resource_table& illumination_read_table(std::int32_t face) const;
    std::size_t illumination_mip_table_count() const { return illumination_mip_tables_.size(); }
    std::size_t illumination_face_table_count() const { return illumination_face_tables_.size(); }

    // Depth write to depth read, the colour targets to shader resource.
    const std::vector<resource_barrier>& after_capture_transitions() const { return after_capture_; }
    // The reverse.
    const std::vector<resource_barrier>& before_capture_transitions() const { return before_capture_; }
    // The six faces of one illumination mip, shader resource to unordered
    // access, and back.
    const std::vector<resource_barrier>& mip_to_unordered_access(std::int32_t mip) const;
    const std::vector<resource_barrier>& mip_to_shader_resource(std::int32_t mip) const;

    const graphics::viewport& viewport() const { return viewport_; }
    // Always set: the capture draws with the whole face viewport.
    bool viewport_flag() const { return viewport_flag_; }

private:
    std::int32_t set_index_;
    std::int32_t mip_count_;
    std::int32_t edge_length_;
    texture* depth_;
    texture* normal_;
    texture* albedo_;
    texture* luminance_;
    texture* illumination_;
    std::vector<std::unique_ptr<framebuffer>> gbuffer_framebuffers_;
    std::vector<std::unique_ptr<framebuffer>> normal_albedo_framebuffers_;
    std::vector<std::unique_ptr<framebuffer>> illumination_framebuffers_;
    std::vector<std::unique_ptr<unordered_target_table>> illumination_mip_tables_;
    std::vector<std::unique_ptr<unordered_target_table>> illumination_face_tables_;
    std::vector<std::unique_ptr<resource_table>> illumination_read_tables_;
    std::vector<resource_barrier> after_capture_;
    std::vector<resource_barrier> before_capture_;
    std::vector<std::vector<resource_barrier>> mip_to_unordered_access_;
    std::vector<std::vector<resource_barrier>> mip_to_shader_resource_;
    graphics::viewport viewport_;
    bool viewport_flag_ = true;
};

}  // namespace zel::graphics::rendering
