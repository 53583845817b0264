#include "engine/player/player_ui/dx/frame_presenter.hpp"

#include <numeric>

#include "engine/zel/dxgi/dxgi_errors.hpp"

namespace player::ui {

bool frame_presenter::present(const std::function<void(std::int32_t back_buffer)>& render) {
    device_.begin_present();
    if (skip_while_occluded()) return false;
    render(swap_chain_.back_buffer_index);
    return present_drawn();
}

bool frame_presenter::skip_while_occluded() {
    if (!swap_chain_.occluded || !swap_chain_.test_occlusion()) return false;
    ++skipped_;
    return true;
}

bool frame_presenter::present_drawn(const std::function<void()>& after_present) {
    bool shown = false;
    try {
        shown = swap_chain_.present(sync_interval_);
    } catch (const zel::dxgi::function_error&) {
        throw zel::dxgi::dxgi_error(device_.gpu_crash_report());
    }
    if (after_present) after_present();
    // The frame's work was submitted on this node either way; the next one
    // renders on the next node.
    device_.end_present();
    if (shown)
        ++presented_;
    else
        ++skipped_;
    return shown;
}

zel::ui::viewport fit_viewport(std::int32_t render_width, std::int32_t render_height, std::int32_t buffer_width,
                               std::int32_t buffer_height) {
    zel::ui::viewport view;
    view.width = static_cast<float>(buffer_width);
    view.height = static_cast<float>(buffer_height);
    // Nothing to keep the ratio of, or nothing to fit into: no division by 0.
    if (render_width <= 0 || render_height <= 0 || buffer_width <= 0 || buffer_height <= 0) return view;
    const std::int64_t bg = std::gcd(buffer_width, buffer_height);
    const std::int64_t rg = std::gcd(render_width, render_height);
    const std::int64_t bw = buffer_width / bg, bh = buffer_height / bg;
    const std::int64_t rw = render_width / rg, rh = render_height / rg;
    if (bw * rh < bh * rw) {
        // Wider than the buffer: full width, bars above and below.
        const auto height = static_cast<std::int64_t>(static_cast<double>(bw * rh * buffer_height) /
                                                          static_cast<double>(bh * rw) + 0.5);
        view.height = static_cast<float>(height);
        view.top = static_cast<float>((buffer_height - height) / 2);
    } else if (bh * rw < bw * rh) {
        // Taller: full height, bars left and right.
        const auto width = static_cast<std::int64_t>(static_cast<double>(bh * rw * buffer_width) /
                                                         static_cast<double>(bw * rh) + 0.5);
        view.width = static_cast<float>(width);
        view.left = static_cast<float>((buffer_width - width) / 2);
    }
    return view;
}

}  // namespace player::ui
