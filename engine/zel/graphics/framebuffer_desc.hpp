#pragma once
// What a framebuffer is made of before the device creates it, and the
// shortcuts that make one straight from textures or from one view.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {

class texture;

class framebuffer_desc {
public:
    // Room for `render_target_count` targets; no depth target.
    explicit framebuffer_desc(std::int32_t render_target_count);

    void add_render_target(const native_resource& resource, const render_target_view_desc& view);
    // The texture with a view of its top mip and every slice.
    void add_render_target(const texture& texture);
    void set_depth_target(const native_resource& resource, const depth_stencil_view_desc& view);

    // A device failure propagates and leaves no framebuffer.
    std::unique_ptr<framebuffer> create(device& device) const;

    const std::vector<native_resource>& render_targets() const { return targets_; }
    const std::vector<render_target_view_desc>& render_target_views() const { return views_; }
    bool has_depth_target() const { return has_depth_; }
    const native_resource& depth_target() const { return depth_; }
    const depth_stencil_view_desc& depth_view() const { return depth_view_; }

private:
    std::vector<native_resource> targets_;
    std::vector<render_target_view_desc> views_;
    bool has_depth_ = false;
    native_resource depth_;
    depth_stencil_view_desc depth_view_{};
};

// Render targets from the textures without the depth-stencil usage, in list
// order; the first texture with that usage becomes the depth target (later
// ones are not used). The framebuffer keeps no view list.
std::unique_ptr<framebuffer> make_framebuffer(device& device, const std::vector<const texture*>& textures);
// One render target viewed as add_render_target views it; no depth target.
std::unique_ptr<framebuffer> make_framebuffer(device& device, const texture& texture);
// One render target through the given view; no depth target.
std::unique_ptr<framebuffer> make_framebuffer(device& device, const native_resource& resource,
                                              const render_target_view_desc& view);

}  // namespace zel::graphics
