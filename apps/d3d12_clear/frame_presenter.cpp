#include "apps/d3d12_clear/frame_presenter.hpp"

#include <algorithm>

#include "engine/zel/dxgi/dxgi_errors.hpp"

namespace d3d12_clear {

bool frame_presenter::present(const std::function<void(std::int32_t back_buffer)>& render) {
    device_.begin_present();
    if (swap_chain_.occluded && swap_chain_.test_occlusion()) {
        ++skipped_;
        return false;
    }
    render(swap_chain_.back_buffer_index);
    bool shown = false;
    try {
        shown = swap_chain_.present(sync_interval_);
    } catch (const zel::dxgi::function_error&) {
        throw zel::dxgi::dxgi_error(device_.gpu_crash_report());
    }
    // The frame's work was submitted on this node either way; the next one
    // renders on the next node.
    device_.end_present();
    if (shown)
        ++presented_;
    else
        ++skipped_;
    return shown;
}

fitted_viewport fit_viewport(std::uint32_t render_width, std::uint32_t render_height, std::uint32_t chain_width,
                             std::uint32_t chain_height) {
    if (render_width == 0 || render_height == 0) return {};
    const double scale = std::min(static_cast<double>(chain_width) / render_width,
                                  static_cast<double>(chain_height) / render_height);
    const double width = render_width * scale;
    const double height = render_height * scale;
    return {static_cast<float>((chain_width - width) / 2), static_cast<float>((chain_height - height) / 2),
            static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace d3d12_clear
