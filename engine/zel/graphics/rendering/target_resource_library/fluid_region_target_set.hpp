#pragma once
// The half-size targets the screen-space fluid passes draw into: two
// unordered-access chains for the transparent depth and thickness, five
// render targets each with its framebuffer and table, and the prepared
// barriers that take the first and the last depth target into and out of
// the render-target state.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/rendering/texture_chain.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class fluid_region_target_set {
public:
    static constexpr std::size_t target_count = 5;

    // `half_width` x `half_height` is the render size halved; the first
    // target's framebuffer draws with `half_depth` as its depth target.
    fluid_region_target_set(graphics::device& device, std::int32_t half_width, std::int32_t half_height,
                            const texture& half_depth);
    ~fluid_region_target_set();
    fluid_region_target_set(const fluid_region_target_set&) = delete;
    fluid_region_target_set& operator=(const fluid_region_target_set&) = delete;

    texture_chain& transparent_depth_chain() const { return *depth_chain_; }
    texture_chain& transparent_thickness_chain() const { return *thickness_chain_; }
    const texture& target(std::size_t i) const { return *targets_.at(i); }
    const graphics::framebuffer& target_framebuffer(std::size_t i) const { return *framebuffers_.at(i); }
    const resource_table& target_table(std::size_t i) const { return *tables_.at(i); }

    // The last and the first 32-bit depth targets, shader resource to
    // render target, and back.
    void to_render_targets(command_list& list) const;
    void to_shader_resources(command_list& list) const;

private:
    std::unique_ptr<texture_chain> depth_chain_;
    std::unique_ptr<texture_chain> thickness_chain_;
    std::array<std::unique_ptr<texture>, target_count> targets_;
    std::array<std::unique_ptr<graphics::framebuffer>, target_count> framebuffers_;
    std::array<std::unique_ptr<resource_table>, target_count> tables_;
    std::array<resource_barrier, 2> to_render_target_{};
    std::array<resource_barrier, 2> to_shader_resource_{};
};

}  // namespace zel::graphics::rendering
