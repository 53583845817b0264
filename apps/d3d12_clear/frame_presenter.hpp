#pragma once
// How a window presents a frame through its swap chain: the device hears of
// the present first and last, a frame is skipped while the window is
// occluded (a test present tells when it shows again), and a failed present
// is reported with the device's GPU crash point.
#include <cstdint>
#include <functional>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dxgi/swap_chain.hpp"

namespace d3d12_clear {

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

    std::uint64_t presented() const { return presented_; }
    std::uint64_t skipped() const { return skipped_; }

private:
    zel::graphics::dx::dx_device& device_;
    zel::dxgi::swap_chain& swap_chain_;
    std::uint32_t sync_interval_;
    std::uint64_t presented_ = 0;
    std::uint64_t skipped_ = 0;
};

// The largest viewport of the rendering size's aspect ratio that fits the
// swap chain, centred.
struct fitted_viewport {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};
fitted_viewport fit_viewport(std::uint32_t render_width, std::uint32_t render_height, std::uint32_t chain_width,
                             std::uint32_t chain_height);

}  // namespace d3d12_clear
