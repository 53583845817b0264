#pragma once
// The one window a workload run draws into: a native window, the display
// output of the benchmark adapter, a swap chain on it (exclusive full
// screen or windowed) and the contents currently attached. A frame is drawn
// when the native window handles a paint message: the back buffer is
// cleared, the contents draw into a letterboxed viewport, and the chain
// presents.
#include <cstdint>
#include <map>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "engine/zel/logging/log_registry.hpp"
#include "engine_d3d11/content/d3d11_window_contents.hpp"
#include "engine_d3d11/content/ui/win32_window.hpp"
#include "engine_d3d11/dxgi/factory.hpp"

namespace zel::inline d3d11 {
class device;
}

namespace content {

// What the window is made with: the device (the graphics context the
// contents draw with), the factory that makes the swap chain and the
// adapter whose outputs are listed.
struct d3d11_window_graphics {
    std::shared_ptr<zel::d3d11::device> device;
    zel::dxgi::factory* factory = nullptr;
    boost::shared_ptr<zel::dxgi::adapter> adapter;
};

// {count, index}, owned by the caller; advanced after every drawn frame.
struct frame_ring {
    std::uint64_t count = 0;
    std::uint64_t index = 0;
};

enum class scaling_mode : std::int32_t { centered = 0, stretched = 1, unspecified = 2 };

class d3d11_window final : public ui::window, public ui::win32_features {
public:
    // Requested swap-chain sizes below 1 take the display mode's size.
    // Throws any_error "No outputs found on DXGI adapter." before any swap
    // chain exists when the adapter has no output; the output's, the
    // factory's and the native window's errors propagate.
    d3d11_window(const ui::window_parameters& parameters, const d3d11_window_graphics& graphics,
                 ui::window_size requested_swap_chain_size, ui::window_size rendering_resolution, bool windowed,
                 std::int32_t scaling_mode, bool triple_buffering, bool vertical_sync,
                 zel::logging::log_registry& log);
    // Leaves full screen first (logged), then drops the contents and
    // releases everything, the native window last.
    ~d3d11_window() override;
    d3d11_window(const d3d11_window&) = delete;
    d3d11_window& operator=(const d3d11_window&) = delete;

    void on_display_resolution_changed(ui::display_resolution_changed& e) override;
    void on_keyboard_focus(ui::keyboard_focus_event& e) override;
    void on_show(ui::window_show_event& e) override;
    void on_activate(ui::activate_event& e) override;
    void on_size(ui::size_event& e) override;
    void on_mouse_capture_lost(ui::mouse_capture_lost_event& e) override;
    void on_draw(ui::draw_event& e) override;
    void on_close(ui::window_close_event& e) override;
    void on_input_event(ui::input_event& e) override;
    const ui::window_state& state() const override;
    ui::window_size client_size() const override;
    void invalidate() override;
    // Leaves full screen first, so the message box can be seen.
    void show_message(const std::string& text, const std::string& caption) override;

    // The same contents again change nothing. Other contents are shown,
    // brought to the foreground and painted; null hides the window.
    void set_contents(std::shared_ptr<d3d11_window_contents> contents);
    void clear_contents();
    const std::shared_ptr<d3d11_window_contents>& contents() const { return contents_; }

    void set_frame_ring(frame_ring* ring) { frame_ring_ = ring; }

    // The 16:9 part of a W x H buffer shown on a display of Dw x Dh: bars
    // top and bottom on a narrower display, left and right on a wider one.
    static D3D11_VIEWPORT letterbox_viewport(std::int32_t buffer_width, std::int32_t buffer_height,
                                             std::int32_t display_width, std::int32_t display_height,
                                             std::int32_t aspect_width = 16, std::int32_t aspect_height = 9);

    // Primary display first, then attached to the desktop; outputs equal in
    // both keep their enumeration order.
    static std::vector<boost::shared_ptr<zel::dxgi::output>> output_order(
        std::vector<boost::shared_ptr<zel::dxgi::output>> outputs);

    ui::win32_window& native_window() { return *native_; }
    const boost::shared_ptr<zel::dxgi::swap_chain>& swap_chain() const { return swap_chain_; }
    const DXGI_SWAP_CHAIN_DESC& windowed_description() const { return windowed_description_; }
    const DXGI_SWAP_CHAIN_DESC& full_screen_description() const { return full_screen_description_; }
    const boost::shared_ptr<zel::dxgi::output>& output() const { return output_; }
    ui::window_size display_size() const { return display_size_; }
    std::size_t back_buffer_target_count() const { return back_buffer_targets_.size(); }

private:
    std::unique_ptr<ui::win32_window> native_;
    std::shared_ptr<zel::d3d11::device> graphics_;
    ui::window_size display_size_;
    boost::shared_ptr<zel::dxgi::swap_chain> swap_chain_;
    DXGI_SWAP_CHAIN_DESC windowed_description_{};
    DXGI_SWAP_CHAIN_DESC full_screen_description_{};
    scaling_mode scaling_mode_ = scaling_mode::unspecified;
    ui::window_size requested_swap_chain_size_;
    ui::window_size rendering_resolution_;
    bool windowed_;
    bool vertical_sync_;
    std::map<ID3D11Texture2D*, std::shared_ptr<zel::d3d11::rendering::render_target>> back_buffer_targets_;
    std::shared_ptr<d3d11_window_contents> contents_;
    boost::shared_ptr<zel::dxgi::output> output_;
    frame_ring* frame_ring_ = nullptr;
    zel::logging::log_registry& log_;
    bool shown_ = false;
};

}  // namespace content
