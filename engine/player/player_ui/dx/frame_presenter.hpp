#pragma once
// How a window presents a frame through its swap chain: the device hears of
// the present first and last, a frame is skipped while the window is
// occluded (a test present tells when it shows again), and a failed present
// is reported with the device's GPU crash point.
#include <cstdint>
#include <functional>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dxgi/swap_chain.hpp"
#include "engine/zel/ui/window_contents.hpp"

namespace player::ui {

class frame_presenter {
public:
    frame_presenter(zel::graphics::dx::dx_device& device, zel::dxgi::swap_chain& swap_chain,
                    std::uint32_t sync_interval)
        : device_(device), swap_chain_(swap_chain), sync_interval_(sync_interval) {}

    // Renders into the back buffer `back_buffer_index` with `render` and
    // presents it. Returns false when the frame was skipped or not shown
    // because the window is occluded. A failed present throws
    // zel::dxgi::dxgi_error with the GPU crash report.
    bool present(const std::function<void(std::int32_t back_buffer)>& render);

    // The two halves of `present`, for a window that does more between
    // them. True while the window stays occluded: draw nothing this frame.
    bool skip_while_occluded();
    // Presents what was drawn; `after_present` runs once the present was
    // made, before the device moves to its next frame. Returns whether the
    // frame was shown.
    bool present_drawn(const std::function<void()>& after_present = {});

    std::uint64_t presented() const { return presented_; }
    std::uint64_t skipped() const { return skipped_; }

private:
    zel::graphics::dx::dx_device& device_;
    zel::dxgi::swap_chain& swap_chain_;
    std::uint32_t sync_interval_;
    std::uint64_t presented_ = 0;
    std::uint64_t skipped_ = 0;
};

// The largest viewport of the rendering resolution's aspect ratio inside
// the back buffer, centred (letterboxed or pillarboxed). The ratios are
// compared in lowest terms with integers, so equal aspect ratios fill the
// buffer exactly; the fitted side is rounded to the nearest pixel and the
// border split evenly, rounding down. An empty size on either side gives
// the whole back buffer.
zel::ui::viewport fit_viewport(std::int32_t render_width, std::int32_t render_height, std::int32_t buffer_width,
                               std::int32_t buffer_height);

}  // namespace player::ui
