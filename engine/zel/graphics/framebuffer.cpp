#include "engine/zel/graphics/framebuffer.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

framebuffer::framebuffer(graphics::device& device, std::int32_t render_target_count,
                         std::unique_ptr<native_framebuffer> native, std::vector<render_target_view_desc> views,
                         const depth_stencil_view_desc* depth_view)
    : device_(&device), render_target_count_(render_target_count), native_(std::move(native)),
      views_(std::move(views)) {
    if (depth_view) {
        depth_view_ = *depth_view;
    } else {
        depth_view_.dimension = 0;
    }
}

framebuffer::~framebuffer() {
    device_->destroy_framebuffer(std::move(native_));
    views_.clear();
}

}  // namespace zel::graphics
