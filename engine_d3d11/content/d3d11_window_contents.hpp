#pragma once
// What the workload window shows: the loading screen, then the test. It
// receives the window's events and draws each frame into the back buffer.
#include <memory>

#include "engine_d3d11/content/render_target.hpp"
#include "engine_d3d11/content/ui/window.hpp"

namespace zel::inline d3d11 {
class device;
}

namespace content {

class d3d11_window_contents : public ui::win32_window_contents {
public:
    // `viewport` is the letterboxed part of the target to draw into;
    // `rendering_resolution` the size the scene is rendered at.
    virtual void draw(const std::shared_ptr<zel::d3d11::device>& graphics, const D3D11_VIEWPORT& viewport,
                      zel::d3d11::rendering::render_target& target, ui::window_size rendering_resolution) = 0;
};

}  // namespace content
