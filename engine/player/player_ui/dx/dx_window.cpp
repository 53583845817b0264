#include "engine/player/player_ui/dx/dx_window.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace player::ui {

namespace {

constexpr DXGI_FORMAT back_buffer_format = DXGI_FORMAT_R8G8B8A8_UNORM;

bool same_adapter(const zel::dxgi::adapter& a, const zel::dxgi::adapter& b) {
    const LUID& x = a.description().AdapterLuid;
    const LUID& y = b.description().AdapterLuid;
    return x.LowPart == y.LowPart && x.HighPart == y.HighPart;
}

std::string size_text(UINT width, UINT height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

dx_window::dx_window(win32_window_creation_info info, const dx_window_creation_parameters& parameters,
                     rendering_resolution resolution, DXGI_RATIONAL refresh_rate, window_mode mode, bool vsync,
                     bool time_critical_pacing, std::int32_t frames_in_flight, const std::string& display_id,
                     zel::logging::log_registry& log, zel::profiler_collection& profiler)
    : device_(parameters.device), factory_(parameters.factory), frame_fence_(parameters.frame_fence), log_(log),
      profiler_(profiler), mode_(mode), resolution_(resolution), vsync_(vsync) {
    const std::int32_t frames = device_.afr().node_count * frames_in_flight;
    const std::int32_t width = std::max(info.width, 1);
    const std::int32_t height = std::max(info.height, 1);

    choose_display(parameters, display_id);

    if (output_) {
        const auto [monitor_width, monitor_height] = output_->monitor_size();
        if (mode_ == window_mode::borderless && info.popup) {
            const auto [x, y] = output_->monitor_origin();
            info.x = x;
            info.y = y;
            info.width = static_cast<std::int32_t>(monitor_width);
            info.height = static_cast<std::int32_t>(monitor_height);
        } else {
            const auto [x, y] = output_->work_area_origin();
            info.x = x;
            info.y = y;
            info.width = width;
            info.height = height;
        }
    } else {
        info.width = width;
        info.height = height;
    }
    native_window_ = std::make_unique<win32_window>(info);
    native_window_->events().set_window(this);

    describe_swap_chain(width, height, refresh_rate);
    // Pacing first: the frame-in-flight count is checked before anything
    // is sized by it.
    pacing_ = std::make_unique<frame_pacing>(device_, frames, time_critical_pacing);
    frame_fence_event_ = device_.create_fence_event(true);
    create_swap_chain();

    if (display_backend_) {
        build_copy_resources();
    } else {
        // Buffer k is drawn by node k mod node count, on that node's queue.
        std::vector<IUnknown*> queues;
        for (std::int32_t node = 0; node < device_.afr().node_count; ++node)
            queues.push_back(device_.main_dx_command_queue().native(node));
        swap_chain_->resize_buffers(device_.afr().node_count, queues.data());
    }

    presenter_ = std::make_unique<frame_presenter>(device_, *swap_chain_, vsync_ ? 1u : 0u);
    back_buffers_ = std::make_unique<back_buffer_target>(device_);
    update_viewport();
}

dx_window::~dx_window() {
    try {
        shutdown();
    } catch (const std::exception& e) {
        // A destructor must not throw; the window goes either way.
        log("dx_window shutdown failed: " + std::string(e.what()));
    }
}

void dx_window::choose_display(const dx_window_creation_parameters& parameters, const std::string& display_id) {
    if (!display_id.empty()) {
        for (const auto& adapter : factory_.adapters()) {
            for (const auto& output : adapter->outputs()) {
                if (output->device_id() != display_id) continue;
                output_ = output;
                display_adapter_ = adapter;
                display_on_other_gpu_ = !same_adapter(*adapter, *parameters.rendering_adapter);
                return;
            }
        }
        throw std::runtime_error("Display " + display_id + " not found from any adapter.");
    }
    std::vector<std::shared_ptr<zel::dxgi::output>> outputs = parameters.rendering_adapter->outputs();
    // A borderless window covers a monitor too, so it needs one as much as
    // full screen does.
    if (outputs.empty()) {
        if (mode_ != window_mode::windowed) throw zel::exceptions::any_error("No outputs found on DXGI adapter.");
        return;
    }
    std::stable_sort(outputs.begin(), outputs.end(), [](const auto& a, const auto& b) {
        const bool a_primary = (a->monitor_info().dwFlags & MONITORINFOF_PRIMARY) != 0;
        const bool b_primary = (b->monitor_info().dwFlags & MONITORINFOF_PRIMARY) != 0;
        if (a_primary != b_primary) return a_primary;
        return a->description().AttachedToDesktop && !b->description().AttachedToDesktop;
    });
    output_ = outputs.front();
    display_adapter_ = parameters.rendering_adapter;
}

void dx_window::describe_swap_chain(std::int32_t width, std::int32_t height, DXGI_RATIONAL refresh_rate) {
    DXGI_SWAP_CHAIN_DESC1& d = windowed_description_.desc;
    d.Width = static_cast<UINT>(width);
    d.Height = static_cast<UINT>(height);
    d.Format = back_buffer_format;
    d.Stereo = FALSE;
    d.SampleDesc = {1, 0};
    d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    d.BufferCount = 2;
    d.Scaling = DXGI_SCALING_STRETCH;
    d.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    d.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    d.Flags = mode_ == window_mode::full_screen
                  ? DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH
                  : DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH | DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC& f = windowed_description_.fullscreen;
    f.RefreshRate = {0, 0};
    f.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
    f.Scaling = DXGI_MODE_SCALING_CENTERED;
    f.Windowed = TRUE;

    if (!output_ || mode_ == window_mode::windowed) return;
    const auto [monitor_width, monitor_height] = output_->monitor_size();
    const DXGI_RATIONAL refresh =
        refresh_rate.Denominator != 0 ? refresh_rate : output_->current_refresh_rate();
    const zel::dxgi::display_mode request(monitor_width, monitor_height, back_buffer_format, false, refresh,
                                          DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_CENTERED);
    const auto mode = output_->find_display_mode(request);
    zel::dxgi::swap_chain_description full = windowed_description_;
    full.desc.Width = mode->width;
    full.desc.Height = mode->height;
    full.desc.Format = mode->format;
    // Without vsync the mode's rate must not hold presents back.
    full.fullscreen.RefreshRate = {vsync_ ? mode->refresh_rate.Numerator : 0, mode->refresh_rate.Denominator};
    full.fullscreen.ScanlineOrdering = mode->scanline_ordering;
    full.fullscreen.Scaling = mode->scaling;
    full.fullscreen.Windowed = FALSE;
    full_screen_description_ = full;
}

void dx_window::create_swap_chain() {
    const HWND hwnd = native_handle();
    IUnknown* queue = device_.main_dx_command_queue().native(0);
    const std::string rendering = "Rendering resolution: " + size_text(static_cast<UINT>(resolution_.width),
                                                                       static_cast<UINT>(resolution_.height));
    const std::uint32_t latency = static_cast<std::uint32_t>(pacing_->frames_in_flight());
    if (mode_ == window_mode::windowed || !full_screen_description_) {
        log("Creating windowed swap chain: " +
            size_text(windowed_description_.desc.Width, windowed_description_.desc.Height));
        log(rendering);
        swap_chain_ = factory_.create_swap_chain_for_hwnd(hwnd, queue, windowed_description_);
        swap_chain_->set_maximum_frame_latency(latency);
        ShowCursor(TRUE);
        return;
    }
    const zel::dxgi::swap_chain_description& full = *full_screen_description_;
    if (mode_ == window_mode::borderless) {
        log("Creating borderless full screen swap chain: " + size_text(full.desc.Width, full.desc.Height));
        log(rendering);
        swap_chain_ = factory_.create_swap_chain_for_hwnd(hwnd, queue, full);
        ShowCursor(FALSE);
        swap_chain_->set_maximum_frame_latency(latency);
        LockSetForegroundWindow(LSFW_LOCK);
        return;
    }
    log("Creating full screen swap chain: " + size_text(full.desc.Width, full.desc.Height));
    log(rendering);
    // A display on another GPU is presented by a device of its own.
    if (display_on_other_gpu_) {
        build_display_backend();
        queue = display_backend_->queue.get();
    }
    swap_chain_ = factory_.create_swap_chain_for_hwnd(hwnd, queue, full);
    factory_.make_window_association(hwnd);
    if (!swap_chain_->try_set_fullscreen(output_.get()))
        throw zel::exceptions::any_error(
            "Exclusive full screen mode is not available. Possible reason is that the focus was switched before the "
            "application managed to change into full screen");
    ShowCursor(FALSE);
    LockSetForegroundWindow(LSFW_LOCK);
}

void dx_window::update_viewport() {
    if (!swap_chain_) {
        viewport_ = zel::ui::viewport{0, 0, static_cast<float>(resolution_.width),
                                      static_cast<float>(resolution_.height), 0, 1};
        return;
    }
    const DXGI_SWAP_CHAIN_DESC1 d = swap_chain_->description().desc;
    viewport_ = fit_viewport(resolution_.width, resolution_.height, static_cast<std::int32_t>(d.Width),
                             static_cast<std::int32_t>(d.Height));
}

void dx_window::set_contents(std::shared_ptr<zel::ui::window_contents> contents) {
    if (contents == contents_) return;
    contents_ = std::move(contents);
    native_window_->set_contents(contents_);
    const HWND hwnd = native_handle();
    if (!contents_) {
        if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
        return;
    }
    if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    native_window_->invalidate();
    contents_->on_resize(viewport_, resolution_.width, resolution_.height);
}

void dx_window::handle(zel::ui::events::draw_event& e) {
    pacing_->begin_frame();
    try {
        if (swap_chain_ && presenter_->skip_while_occluded()) {
            // Nothing was drawn: the slot goes back and the frame number stays.
            pacing_->cancel_frame();
            e.handled = true;
            return;
        }
    } catch (...) {
        // A frame that never reached the queue must not keep its slot, or
        // stopping the pacing would wait for it for ever.
        pacing_->cancel_frame();
        throw;
    }
    if (swap_chain_ && copy_)
        draw_through_copy();
    else if (swap_chain_)
        draw_to_swap_chain();
    else
        draw_offscreen();
    e.handled = true;
}

void dx_window::draw_to_swap_chain() {
    auto& queue = device_.main_command_queue();
    back_buffer_target::target* target = nullptr;
    try {
        target = &back_buffers_->buffer(*swap_chain_);
    } catch (...) {
        pacing_->cancel_frame();
        throw;
    }
    bool frame_ended = false;
    try {
        if (contents_) contents_->draw(*target->texture, *target->framebuffer, D3D12_RESOURCE_STATE_COMMON, true);
        pacing_->wait_for_pacing(queue);
        presenter_->present_drawn([&] {
            const std::uint64_t presented = frame_fence_.signal();
            if (contents_ && contents_->wants_presented_frame()) {
                frame_fence_.wait(presented, *frame_fence_event_);
                contents_->after_present(*target->texture);
            }
            pacing_->end_frame(queue);
            frame_ended = true;
            profiler_.update();
        });
    } catch (...) {
        // The frame's end is still signalled on the queue, so its slot
        // comes back when the GPU gets there.
        if (!frame_ended) pacing_->end_frame(queue);
        throw;
    }
}

void dx_window::draw_offscreen() {
    auto& queue = device_.main_command_queue();
    // The window is going: the contents still get a target of the
    // rendering resolution, which is dropped at once.
    if (contents_) {
        zel::graphics::texture_desc desc(back_buffer_format, zel::graphics::texture_desc::render_target,
                                         resolution_.width, resolution_.height, 0, 1, 1);
        zel::graphics::texture target(device_, -1, device_.all_nodes_mask(), 1, desc,
                                      D3D12_RESOURCE_STATE_COPY_SOURCE);
        const zel::graphics::render_target_view_desc view =
            zel::graphics::render_target_view_2d(back_buffer_format, 0, 0);
        const auto framebuffer = zel::graphics::make_framebuffer(device_, target.native(), view);
        try {
            contents_->draw(target, *framebuffer, D3D12_RESOURCE_STATE_COPY_SOURCE, true);
        } catch (...) {
            pacing_->end_frame(queue);
            throw;
        }
    }
    pacing_->end_frame(queue);
    profiler_.update();
    device_.end_present();
}

void dx_window::stop_frame_pacing() {
    if (pacing_stopped_) return;
    pacing_stopped_ = true;
    pacing_->stop();
    drain_display_backend();
}

void dx_window::shutdown() {
    stop_frame_pacing();
    if (swap_chain_ && swap_chain_->is_fullscreen()) {
        log("Shutting down in full-screen mode, switching to windowed first.");
        ShowCursor(TRUE);
        swap_chain_->leave_fullscreen();
    }
    contents_.reset();
    native_window_->set_contents(nullptr);
    if (IsWindowVisible(native_handle())) ShowWindow(native_handle(), SW_HIDE);
    back_buffers_.reset();
    presenter_.reset();
    swap_chain_.reset();
}

int dx_window::show_message(const std::string& text, const std::string& caption) {
    if (swap_chain_ && mode_ == window_mode::full_screen && swap_chain_->is_fullscreen())
        swap_chain_->leave_fullscreen();
    return native_window_->show_message(text, caption);
}

void dx_window::on_size(zel::ui::events::size_event& e) {
    if (back_buffers_) back_buffers_->resize(e.width, e.height);
    native_window_->on_size(e);
}

void dx_window::on_display_resolution_changed(zel::ui::events::display_resolution_changed& e) {
    native_window_->on_display_resolution_changed(e);
}
void dx_window::on_keyboard_focus(zel::ui::events::keyboard_focus_event& e) { native_window_->on_keyboard_focus(e); }
void dx_window::on_show(zel::ui::events::window_show_event& e) { native_window_->on_show(e); }
void dx_window::on_activate(zel::ui::events::activate_event& e) { native_window_->on_activate(e); }
void dx_window::on_mouse_capture_lost(zel::ui::events::mouse_capture_lost_event& e) {
    native_window_->on_mouse_capture_lost(e);
}
void dx_window::on_close(zel::ui::events::window_close_event& e) { native_window_->on_close(e); }

}  // namespace player::ui
