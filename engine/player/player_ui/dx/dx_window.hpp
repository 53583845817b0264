#pragma once
// The window a Direct3D 12 workload renders into: it picks the display,
// places and sizes the native window for the window mode, creates a
// flip-model swap chain, letterboxes the rendering resolution into the back
// buffer and draws and presents each frame through its contents, never more
// than the frames in flight ahead of the GPU.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/player/player_ui/dx/back_buffer_target.hpp"
#include "engine/player/player_ui/dx/copy_resources.hpp"
#include "engine/player/player_ui/dx/display_backend.hpp"
#include "engine/player/player_ui/dx/frame_pacing.hpp"
#include "engine/player/player_ui/dx/frame_presenter.hpp"
#include "engine/player/player_ui/dx/win32_features.hpp"
#include "engine/player/player_ui/dx/win32_window.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dxgi/factory.hpp"
#include "engine/zel/dxgi/swap_chain.hpp"
#include "engine/zel/graphics/afr_fence_set.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/profiler.hpp"
#include "engine/zel/ui/invalidatable.hpp"
#include "engine/zel/ui/window.hpp"
#include "engine/zel/ui/window_contents.hpp"

namespace player::ui {

struct dx_window_creation_parameters {
    zel::graphics::dx::dx_device& device;
    // Lists every adapter with its outputs.
    zel::dxgi::factory& factory;
    // The adapter the device was created on.
    std::shared_ptr<zel::dxgi::adapter> rendering_adapter;
    // Signalled once per presented frame.
    zel::graphics::afr_fence_set& frame_fence;
};

struct rendering_resolution {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class dx_window : public zel::ui::window, public zel::ui::invalidatable, public win32_features {
public:
    enum class window_mode : std::int32_t { full_screen = 0, borderless = 1, windowed = 2 };

    // The display is the output whose monitor device name is `display_id`
    // on any adapter, or, without one, the rendering adapter's primary (then
    // desktop-attached) output. A refresh rate with denominator 0 means the
    // monitor's current one. Throws std::runtime_error for an unknown
    // display, zel::exceptions::any_error when full screen has no output or
    // is refused, and the wrappers' errors for failing calls.
    dx_window(win32_window_creation_info info, const dx_window_creation_parameters& parameters,
              rendering_resolution resolution, DXGI_RATIONAL refresh_rate, window_mode mode, bool vsync,
              bool time_critical_pacing, std::int32_t frames_in_flight, const std::string& display_id,
              zel::logging::log_registry& log, zel::profiler_collection& profiler);
    ~dx_window() override;
    dx_window(const dx_window&) = delete;
    dx_window& operator=(const dx_window&) = delete;

    // Shows the window in the foreground with contents (and tells them the
    // viewport), hides it without. The contents already attached: nothing.
    void set_contents(std::shared_ptr<zel::ui::window_contents> contents);
    // Draws and presents one frame (the draw event's handler).
    void handle(zel::ui::events::draw_event& e);
    // Ends the pacing thread once every frame in flight completed; later
    // calls do nothing.
    void stop_frame_pacing();
    // Stops pacing, leaves full screen and releases the swap chain.
    void shutdown();

    void on_display_resolution_changed(zel::ui::events::display_resolution_changed& e) override;
    void on_keyboard_focus(zel::ui::events::keyboard_focus_event& e) override;
    void on_show(zel::ui::events::window_show_event& e) override;
    void on_activate(zel::ui::events::activate_event& e) override;
    // A new size drops the cached back-buffer targets.
    void on_size(zel::ui::events::size_event& e) override;
    void on_mouse_capture_lost(zel::ui::events::mouse_capture_lost_event& e) override;
    void on_draw(zel::ui::events::draw_event& e) override { handle(e); }
    void on_close(zel::ui::events::window_close_event& e) override;

    HWND native_handle() override { return native_window_->native_handle(); }
    void on_input_event(zel::ui::events::input_event& e) override { native_window_->on_input_event(e); }
    zel::ui::window_flags& flags() override { return native_window_->flags(); }
    zel::ui::window_size client_size() override { return native_window_->client_size(); }
    int show_cursor(bool show) override { return native_window_->show_cursor(show); }
    void invalidate() override { native_window_->invalidate(); }
    // Leaves exclusive full screen first, so the box can be seen.
    int show_message(const std::string& text, const std::string& caption) override;

    const zel::ui::viewport& viewport() const { return viewport_; }
    const std::shared_ptr<zel::dxgi::swap_chain>& swap_chain() const { return swap_chain_; }
    const zel::dxgi::swap_chain_description& windowed_description() const { return windowed_description_; }
    // Only with an output and a full-screen or borderless window.
    const std::optional<zel::dxgi::swap_chain_description>& full_screen_description() const {
        return full_screen_description_;
    }
    const std::shared_ptr<zel::dxgi::output>& output() const { return output_; }
    const std::shared_ptr<zel::dxgi::adapter>& display_adapter() const { return display_adapter_; }
    bool display_on_other_gpu() const { return display_on_other_gpu_; }
    // Whether frames are copied to a present device on the display's GPU.
    bool copies_to_display_gpu() const { return copy_ != nullptr; }
    std::int32_t frames_in_flight() const { return pacing_->frames_in_flight(); }
    const frame_pacing& pacing() const { return *pacing_; }
    std::size_t cached_back_buffers() const { return back_buffers_ ? back_buffers_->size() : 0; }
    win32_window& native_window() { return *native_window_; }

private:
    void choose_display(const dx_window_creation_parameters& parameters, const std::string& display_id);
    void describe_swap_chain(std::int32_t width, std::int32_t height, DXGI_RATIONAL refresh_rate);
    void create_swap_chain();
    void update_viewport();
    void draw_offscreen();
    void draw_to_swap_chain();
    // The display-GPU path (exclusive full screen on another GPU's display).
    void build_display_backend();
    void build_copy_resources();
    void draw_through_copy();
    void present_copied_frame(std::int32_t render_slot);
    // Waits until the present GPU has done every copy submitted to it.
    void drain_display_backend();
    void log(const std::string& text) { log_.write(nullptr, text); }

    // Declared first, destroyed last: it destroys the platform window.
    std::unique_ptr<win32_window> native_window_;
    zel::graphics::dx::dx_device& device_;
    zel::dxgi::factory& factory_;
    zel::graphics::afr_fence_set& frame_fence_;
    zel::logging::log_registry& log_;
    zel::profiler_collection& profiler_;
    window_mode mode_;
    rendering_resolution resolution_;
    bool vsync_;
    zel::ui::viewport viewport_;
    zel::dxgi::swap_chain_description windowed_description_;
    std::optional<zel::dxgi::swap_chain_description> full_screen_description_;
    std::shared_ptr<zel::dxgi::output> output_;
    std::shared_ptr<zel::dxgi::adapter> display_adapter_;
    bool display_on_other_gpu_ = false;
    std::unique_ptr<frame_pacing> pacing_;
    std::unique_ptr<zel::graphics::fence_event> frame_fence_event_;
    std::shared_ptr<zel::dxgi::swap_chain> swap_chain_;
    std::unique_ptr<frame_presenter> presenter_;
    std::unique_ptr<back_buffer_target> back_buffers_;
    std::shared_ptr<zel::ui::window_contents> contents_;
    // Only with the display on another GPU in exclusive full screen.
    // Released before the copy resources.
    std::unique_ptr<copy_resources> copy_;
    std::unique_ptr<display_backend> display_backend_;
    bool pacing_stopped_ = false;
};

}  // namespace player::ui
