#pragma once
// The render-target views (and optional depth-stencil view) a pass draws
// through, owned: the device's descriptors go back to it when the
// framebuffer goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {

class device;

class framebuffer {
public:
    // Takes over `native`, which the device made for `render_target_count`
    // targets; the views are what it was made from, kept for passes that
    // need a target's format. Without a depth view the kept one is all
    // zero.
    framebuffer(graphics::device& device, std::int32_t render_target_count, std::unique_ptr<native_framebuffer> native,
                std::vector<render_target_view_desc> views = {}, const depth_stencil_view_desc* depth_view = nullptr);
    ~framebuffer();
    framebuffer(const framebuffer&) = delete;
    framebuffer& operator=(const framebuffer&) = delete;

    graphics::device& device() const { return *device_; }
    std::int32_t render_target_count() const { return render_target_count_; }
    const native_framebuffer& native() const { return *native_; }
    const std::vector<render_target_view_desc>& render_target_views() const { return views_; }
    const depth_stencil_view_desc& depth_view() const { return depth_view_; }

private:
    graphics::device* device_;
    std::int32_t render_target_count_;
    std::unique_ptr<native_framebuffer> native_;
    std::vector<render_target_view_desc> views_;
    depth_stencil_view_desc depth_view_;
};

}  // namespace zel::graphics
