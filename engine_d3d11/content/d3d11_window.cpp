#include "engine_d3d11/content/d3d11_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace content {
namespace {

DXGI_MODE_SCALING dxgi_scaling(scaling_mode mode) {
    switch (mode) {
        case scaling_mode::centered:
            return DXGI_MODE_SCALING_CENTERED;
        case scaling_mode::stretched:
            return DXGI_MODE_SCALING_STRETCHED;
        default:
            return DXGI_MODE_SCALING_UNSPECIFIED;
    }
}

scaling_mode to_scaling_mode(std::int32_t value) {
    if (value == 0) return scaling_mode::centered;
    if (value == 1) return scaling_mode::stretched;
    return scaling_mode::unspecified;
}

std::string size_text(UINT width, UINT height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

d3d11_window::d3d11_window(const ui::window_parameters& parameters, const d3d11_window_graphics& graphics,
                           ui::window_size requested_swap_chain_size, ui::window_size rendering_resolution,
                           bool windowed, std::int32_t scaling, bool triple_buffering, bool vertical_sync,
                           zel::logging::log_registry& log)
    : graphics_(graphics.device),
      requested_swap_chain_size_(requested_swap_chain_size),
      rendering_resolution_(rendering_resolution),
      windowed_(windowed),
      vertical_sync_(vertical_sync),
      log_(log) {
    native_ = std::make_unique<ui::win32_window>(parameters, log);
    native_->builder().set_target(this);

    // Nudges the pointer so the system shows it over the new window, then
    // gives the desktop time to settle (virtual time in a scripted run).
    mouse_event(MOUSEEVENTF_MOVE, 0, 1, 0, 0);
    Sleep(1000);

    const ui::window_size client = native_->client_size();
    const UINT client_width = static_cast<UINT>(std::max(client.width, 1));
    const UINT client_height = static_cast<UINT>(std::max(client.height, 1));
    scaling_mode_ = to_scaling_mode(scaling);

    if (!graphics.adapter || graphics.adapter->outputs().empty())
        throw zel::exceptions::any_error("No outputs found on DXGI adapter.");
    output_ = output_order(graphics.adapter->outputs()).front();

    const MONITORINFOEXA& monitor = output_->monitor_info();
    display_size_ = {std::abs(monitor.rcMonitor.right - monitor.rcMonitor.left),
                     std::abs(monitor.rcMonitor.bottom - monitor.rcMonitor.top)};
    DEVMODEA current{};
    current.dmSize = sizeof current;
    const UINT refresh =
        EnumDisplaySettingsA(monitor.szDevice, ENUM_CURRENT_SETTINGS, &current) ? current.dmDisplayFrequency : 60;

    DXGI_SWAP_CHAIN_DESC& w = windowed_description_;
    w.BufferDesc.Width = client_width;
    w.BufferDesc.Height = client_height;
    w.BufferDesc.RefreshRate = {0, 1};
    w.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    w.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
    w.BufferDesc.Scaling = dxgi_scaling(scaling_mode_);
    w.SampleDesc = {1, 0};
    w.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_BACK_BUFFER;
    w.BufferCount = triple_buffering ? 3 : 2;
    w.OutputWindow = native_->handle();
    w.Windowed = TRUE;
    w.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    w.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

    DXGI_MODE_DESC wanted{};
    wanted.Width = static_cast<UINT>(display_size_.width);
    wanted.Height = static_cast<UINT>(display_size_.height);
    wanted.RefreshRate = {refresh, 1};
    wanted.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    wanted.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
    wanted.Scaling = dxgi_scaling(scaling_mode_);
    const auto closest = output_->closest_display_mode(wanted);
    full_screen_description_ = windowed_description_;
    full_screen_description_.BufferDesc = closest->desc;
    if (requested_swap_chain_size_.width >= 1 && requested_swap_chain_size_.height >= 1) {
        full_screen_description_.BufferDesc.Width = static_cast<UINT>(requested_swap_chain_size_.width);
        full_screen_description_.BufferDesc.Height = static_cast<UINT>(requested_swap_chain_size_.height);
    }

    const std::string rendering =
        "Rendering resolution: " + size_text(static_cast<UINT>(rendering_resolution_.width),
                                             static_cast<UINT>(rendering_resolution_.height));
    if (!windowed_) {
        const auto& b = full_screen_description_.BufferDesc;
        log_.write(nullptr, "Creating full screen swap chain: " + size_text(b.Width, b.Height));
        log_.write(nullptr, rendering);
        swap_chain_ = graphics.factory->create_swap_chain(graphics_->native(), full_screen_description_);
        if (const HRESULT hr = swap_chain_->native()->SetFullscreenState(TRUE, output_->native()); FAILED(hr))
            throw zel::dxgi::function_error(hr, "IDXGISwapChain::SetFullscreenState");
        swap_chain_->resize_buffers();
        ShowCursor(FALSE);
        LockSetForegroundWindow(LSFW_LOCK);
    } else {
        log_.write(nullptr, "Creating windowed swap chain: " + size_text(w.BufferDesc.Width, w.BufferDesc.Height));
        log_.write(nullptr, rendering);
        swap_chain_ = graphics.factory->create_swap_chain(graphics_->native(), windowed_description_);
        ShowCursor(TRUE);
    }
}

d3d11_window::~d3d11_window() {
    try {
        if (swap_chain_ && swap_chain_->fullscreen_state()) {
            log_.write(nullptr, "Shutting down in full-screen mode, switching to windowed first.");
            ShowCursor(TRUE);
            swap_chain_->leave_fullscreen();
        }
    } catch (const std::exception& e) {
        // A destructor must not throw; the chain is released below anyway.
        log_.write(nullptr, std::string("Leaving full screen failed: ") + e.what());
    }
    clear_contents();
    native_->builder().set_target(native_.get());
    swap_chain_.reset();
    graphics_.reset();
    back_buffer_targets_.clear();
    output_.reset();
    native_.reset();
}

std::vector<boost::shared_ptr<zel::dxgi::output>> d3d11_window::output_order(
    std::vector<boost::shared_ptr<zel::dxgi::output>> outputs) {
    const auto rank = [](const boost::shared_ptr<zel::dxgi::output>& o) {
        const bool primary = (o->monitor_info().dwFlags & MONITORINFOF_PRIMARY) != 0;
        const bool attached = o->description().AttachedToDesktop != FALSE;
        return (primary ? 0 : 2) + (attached ? 0 : 1);
    };
    // Stable, so runs on the same machine choose the same output.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return outputs;
}

D3D11_VIEWPORT d3d11_window::letterbox_viewport(std::int32_t w, std::int32_t h, std::int32_t display_width,
                                                std::int32_t display_height, std::int32_t aspect_width,
                                                std::int32_t aspect_height) {
    const std::int32_t a = aspect_height * display_width;
    const std::int32_t b = aspect_width * display_height;
    if (a < b) {
        const auto height = static_cast<std::int32_t>(
            std::floor(static_cast<float>(h) * static_cast<float>(a) / static_cast<float>(b) + 0.5f));
        return {0, static_cast<FLOAT>((h - height) / 2), static_cast<FLOAT>(w), static_cast<FLOAT>(height), 0, 1};
    }
    if (b < a) {
        const auto width = static_cast<std::int32_t>(
            std::floor(static_cast<float>(w) * static_cast<float>(b) / static_cast<float>(a) + 0.5f));
        return {static_cast<FLOAT>((w - width) / 2), 0, static_cast<FLOAT>(width), static_cast<FLOAT>(h), 0, 1};
    }
    return {0, 0, static_cast<FLOAT>(w), static_cast<FLOAT>(h), 0, 1};
}

void d3d11_window::on_display_resolution_changed(ui::display_resolution_changed& e) {
    native_->on_display_resolution_changed(e);
}
void d3d11_window::on_keyboard_focus(ui::keyboard_focus_event& e) { native_->on_keyboard_focus(e); }
void d3d11_window::on_show(ui::window_show_event& e) { native_->on_show(e); }
void d3d11_window::on_activate(ui::activate_event& e) { native_->on_activate(e); }
void d3d11_window::on_size(ui::size_event& e) { native_->on_size(e); }
void d3d11_window::on_mouse_capture_lost(ui::mouse_capture_lost_event& e) { native_->on_mouse_capture_lost(e); }
void d3d11_window::on_close(ui::window_close_event& e) { native_->on_close(e); }
void d3d11_window::on_input_event(ui::input_event& e) { native_->on_input_event(e); }
const ui::window_state& d3d11_window::state() const { return native_->state(); }
ui::window_size d3d11_window::client_size() const { return native_->client_size(); }
void d3d11_window::invalidate() { native_->invalidate(); }

void d3d11_window::on_draw(ui::draw_event& e) {
    if (swap_chain_->occluded()) {
        swap_chain_->present(0, DXGI_PRESENT_TEST);
        if (swap_chain_->occluded()) return;
    }

    zel::com_ptr<ID3D11Texture2D> buffer = swap_chain_->buffer();
    auto& target = back_buffer_targets_[buffer.get()];
    if (!target) target = zel::d3d11::rendering::make_texture_render_target(*graphics_, buffer);

    ID3D11DeviceContext* context = graphics_->immediate_context()->native();
    const FLOAT black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target->view(), black);

    if (contents_) {
        DXGI_SWAP_CHAIN_DESC description{};
        if (const HRESULT hr = swap_chain_->native()->GetDesc(&description); FAILED(hr))
            throw zel::dxgi::function_error(hr, "IDXGISwapChain::GetDesc");
        const auto width = static_cast<std::int32_t>(description.BufferDesc.Width);
        const auto height = static_cast<std::int32_t>(description.BufferDesc.Height);
        D3D11_VIEWPORT viewport{0, 0, static_cast<FLOAT>(width), static_cast<FLOAT>(height), 0, 1};
        if (scaling_mode_ != scaling_mode::stretched) {
            const ui::window_size display = windowed_ ? ui::window_size{width, height} : display_size_;
            viewport = letterbox_viewport(width, height, display.width, display.height);
        }
        contents_->draw(graphics_, viewport, *target, rendering_resolution_);
    }

    // An empty ring has no slot to move to.
    if (frame_ring_ && frame_ring_->count != 0) frame_ring_->index = (frame_ring_->index + 1) % frame_ring_->count;

    swap_chain_->present(vertical_sync_ ? 1 : 0, 0);
    e.handled = true;
}

void d3d11_window::show_message(const std::string& text, const std::string& caption) {
    if (const HRESULT hr = swap_chain_->native()->SetFullscreenState(FALSE, nullptr); FAILED(hr))
        throw zel::dxgi::function_error(hr, "IDXGISwapChain::SetFullscreenState");
    native_->show_message(text, caption);
}

void d3d11_window::set_contents(std::shared_ptr<d3d11_window_contents> contents) {
    if (contents == contents_) return;
    contents_ = std::move(contents);
    native_->set_contents(contents_);
    if (contents_) {
        if (!shown_) {
            native_->show();
            shown_ = true;
        }
        SetForegroundWindow(native_->handle());
        native_->invalidate();
    } else {
        native_->hide();
    }
}

void d3d11_window::clear_contents() {
    contents_.reset();
    native_->clear_contents();
}

}  // namespace content
