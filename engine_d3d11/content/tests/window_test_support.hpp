#pragma once
// Helpers of the window tests: contents that record what reaches them, a
// fresh headless desktop on a virtual clock (the window's settling wait
// then costs no real time), and a pump over the thread's queue.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine_d3d11/content/d3d11_window_contents.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "platform/win32/win32.hpp"

namespace content::testing {

class recording_contents : public d3d11_window_contents {
public:
    void on_input_event(ui::input_event& e) override {
        if (const auto* wheel = dynamic_cast<const ui::mouse_wheel_event*>(&e))
            notches.push_back(wheel->steps);
        if (const auto* key = dynamic_cast<const ui::key_event*>(&e)) keys.push_back(static_cast<int>(key->key));
        if (on_input) on_input(e);
        ++input_events;
    }
    void on_window_event(ui::window_event& e) override {
        if (dynamic_cast<ui::draw_event*>(&e)) ++draw_events;
        if (dynamic_cast<ui::window_close_event*>(&e)) {
            ++close_events;
            e.handled = handle_close;
        }
        if (on_window) on_window(e);
    }
    void draw(const std::shared_ptr<zel::d3d11::device>& graphics, const D3D11_VIEWPORT& viewport,
              zel::d3d11::rendering::render_target& target, ui::window_size resolution) override;

    std::function<void(ui::input_event&)> on_input;
    std::function<void(ui::window_event&)> on_window;
    std::vector<int> notches;
    std::vector<int> keys;
    int input_events = 0;
    int draw_events = 0;
    int close_events = 0;
    bool handle_close = false;
    std::vector<D3D11_VIEWPORT> drawn_viewports;
    std::vector<ui::window_size> drawn_resolutions;
};

// Binds the viewport it was given, so the device trace shows it.
inline void recording_contents::draw(const std::shared_ptr<zel::d3d11::device>& graphics,
                                     const D3D11_VIEWPORT& viewport, zel::d3d11::rendering::render_target&,
                                     ui::window_size resolution) {
    graphics->immediate_context()->native()->RSSetViewports(1, &viewport);
    drawn_viewports.push_back(viewport);
    drawn_resolutions.push_back(resolution);
}

class desktop_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::win32::reset_windows();
        platform::win32::start_virtual_clock(1'000'000'000'000, 16'000'000);
    }
    void TearDown() override {
        platform::win32::stop_virtual_clock();
        platform::win32::reset_windows();
    }
};

// Dispatches until the queue is empty; the exit code of a WM_QUIT.
inline std::optional<int> pump_messages() {
    MSG message{};
    std::optional<int> quit;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = static_cast<int>(static_cast<std::intptr_t>(message.wParam));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quit;
}

}  // namespace content::testing
