#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/content/d3d11_window.hpp"
#include "engine_d3d11/content/tests/window_test_support.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "platform/d3d11/d3d11.hpp"
#include "platform/dxgi/dxgi.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace {

using namespace content;
using namespace content::testing;

platform::display_mode_description mode(std::uint32_t width, std::uint32_t height, std::uint32_t refresh = 60) {
    platform::display_mode_description m;
    m.width = width;
    m.height = height;
    m.refresh_numerator = refresh;
    return m;
}

platform::output_description monitor(std::int32_t left, std::uint32_t width, std::uint32_t height, bool primary,
                                     std::vector<platform::display_mode_description> modes) {
    platform::output_description o;
    o.desktop = {left, 0, left + static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    o.primary = primary;
    o.current_mode = mode(width, height);
    o.modes = std::move(modes);
    return o;
}

// A described machine with a device and a factory on its first adapter.
class d3d11_window_test : public desktop_fixture {
protected:
    void TearDown() override {
        window.reset();
        graphics = {};
        factory.reset();
        machine.reset();
        platform::clear_faults();
        desktop_fixture::TearDown();
    }

    void describe(std::vector<platform::output_description> outputs) {
        platform::machine_description d;
        d.adapters[0].outputs = std::move(outputs);
        machine.emplace(d);
        factory = std::make_unique<zel::dxgi::factory>();
        graphics.factory = factory.get();
        graphics.adapter = factory->adapters().front();
        zel::d3d11::device_creation_parameters parameters;
        parameters.adapter = &graphics.adapter;
        parameters.driver_type = D3D_DRIVER_TYPE_UNKNOWN;
        parameters.feature_levels = {D3D_FEATURE_LEVEL_11_0};
        parameters.log = &zel::logging::log_registry::instance();
        graphics.device = std::make_shared<zel::d3d11::device>(parameters);
        platform::dxgi::clear_swap_chain_trace();
    }

    void open(bool windowed, ui::window_size requested = {0, 0}, std::int32_t scaling = 0) {
        window = std::make_unique<d3d11_window>(parameters, graphics, requested, ui::window_size{1280, 720},
                                                windowed, scaling, false, false,
                                                zel::logging::log_registry::instance());
    }

    static std::size_t count_of(const std::vector<std::string>& trace, const std::string& line) {
        return static_cast<std::size_t>(std::count(trace.begin(), trace.end(), line));
    }

    ui::window_parameters parameters{LoadIconA(nullptr, MAKEINTRESOURCEA(103)), 0, 0, 640, 360};
    std::optional<platform::scoped_machine> machine;
    std::unique_ptr<zel::dxgi::factory> factory;
    d3d11_window_graphics graphics;
    std::unique_ptr<d3d11_window> window;
};

TEST_F(d3d11_window_test, an_adapter_without_outputs_fails_before_any_swap_chain) {
    describe({});
    try {
        open(true);
        FAIL() << "no error";
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "No outputs found on DXGI adapter.");
    }
    for (const auto& line : platform::dxgi::swap_chain_trace())
        EXPECT_EQ(line.find("CreateSwapChain"), std::string::npos) << line;
}

TEST_F(d3d11_window_test, the_output_on_the_primary_display_is_taken) {
    describe({monitor(0, 1920, 1080, false, {mode(1920, 1080)}), monitor(1920, 2560, 1440, true, {mode(2560, 1440)})});
    open(true);
    EXPECT_EQ(window->output(), graphics.adapter->outputs()[1]);
    EXPECT_EQ(window->display_size().width, 2560);
    EXPECT_EQ(window->display_size().height, 1440);
}

TEST_F(d3d11_window_test, outputs_equal_in_primary_and_desktop_state_keep_their_order) {
    describe({monitor(0, 1920, 1080, false, {mode(1920, 1080)}), monitor(1920, 1920, 1080, false, {mode(1920, 1080)}),
              monitor(3840, 1920, 1080, true, {mode(1920, 1080)})});
    const auto& outputs = graphics.adapter->outputs();
    const auto ordered = d3d11_window::output_order(outputs);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], outputs[2]);
    EXPECT_EQ(ordered[1], outputs[0]);
    EXPECT_EQ(ordered[2], outputs[1]);
}

TEST_F(d3d11_window_test, the_full_screen_buffer_has_the_closest_mode_or_the_requested_size) {
    describe({monitor(0, 2560, 1440, true, {mode(1920, 1080, 60), mode(2560, 1440, 144)})});
    open(true, {0, 0});
    EXPECT_EQ(window->full_screen_description().BufferDesc.Width, 2560u);
    EXPECT_EQ(window->full_screen_description().BufferDesc.Height, 1440u);
    window.reset();
    open(true, {1920, 0});  // one dimension below 1: the mode's size
    EXPECT_EQ(window->full_screen_description().BufferDesc.Width, 2560u);
    window.reset();
    open(true, {1920, 1080});
    const auto& b = window->full_screen_description().BufferDesc;
    EXPECT_EQ(b.Width, 1920u);
    EXPECT_EQ(b.Height, 1080u);
    EXPECT_EQ(b.RefreshRate.Numerator, 144u);  // the closest mode's
    // The windowed buffer is the client area.
    EXPECT_EQ(window->windowed_description().BufferDesc.Width, 640u);
    EXPECT_EQ(window->windowed_description().BufferDesc.Height, 360u);
    EXPECT_EQ(window->windowed_description().BufferCount, 2u);
    EXPECT_EQ(window->windowed_description().Flags, 2u);
}

TEST_F(d3d11_window_test, a_failing_display_settings_query_asks_for_60_hertz) {
    auto screen = monitor(0, 1920, 1080, true, {mode(1920, 1080, 60), mode(1920, 1080, 144)});
    screen.current_mode = mode(1920, 1080, 144);
    describe({screen});
    open(true);
    EXPECT_EQ(window->full_screen_description().BufferDesc.RefreshRate.Numerator, 144u);
    window.reset();
    platform::inject_fault("EnumDisplaySettingsA", 0);
    open(true);
    EXPECT_EQ(window->full_screen_description().BufferDesc.RefreshRate.Numerator, 60u);
    EXPECT_EQ(window->full_screen_description().BufferDesc.RefreshRate.Denominator, 1u);
}

TEST(d3d11_window, letterbox_viewports) {
    struct case_t {
        std::int32_t w, h, dw, dh;
        D3D11_VIEWPORT expected;
    };
    for (const case_t& c : {case_t{1920, 1080, 1600, 1200, {0, 135, 1920, 810, 0, 1}},
                            case_t{1920, 1080, 2560, 1080, {240, 0, 1440, 1080, 0, 1}},
                            case_t{1920, 1080, 3840, 2160, {0, 0, 1920, 1080, 0, 1}},
                            case_t{1280, 1024, 1280, 1024, {0, 152, 1280, 720, 0, 1}}}) {
        const D3D11_VIEWPORT v = d3d11_window::letterbox_viewport(c.w, c.h, c.dw, c.dh);
        EXPECT_EQ(v.TopLeftX, c.expected.TopLeftX) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.TopLeftY, c.expected.TopLeftY) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.Width, c.expected.Width) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.Height, c.expected.Height) << c.dw << "x" << c.dh;
        EXPECT_EQ(v.MinDepth, 0.0f);
        EXPECT_EQ(v.MaxDepth, 1.0f);
    }
}

// A full-screen 1920 x 1080 buffer on a 4:3 monitor.
class d3d11_window_frame_test : public d3d11_window_test {
protected:
    void SetUp() override {
        d3d11_window_test::SetUp();
        describe({monitor(0, 1600, 1200, true, {mode(1600, 1200), mode(1920, 1080)})});
    }
};

TEST_F(d3d11_window_frame_test, a_painted_frame_clears_draws_letterboxed_presents_once_and_advances_the_ring) {
    captured_log log;
    const std::int64_t before = platform::win32::virtual_clock_now_ns();
    open(false, {1920, 1080});
    EXPECT_TRUE(log.contains("Creating full screen swap chain: 1920x1080"));
    EXPECT_TRUE(log.contains("Rendering resolution: 1280x720"));
    // The pointer nudge and the settling wait, in virtual time.
    const auto nudges = platform::win32::mouse_events();
    ASSERT_EQ(nudges.size(), 1u);
    EXPECT_EQ(nudges[0].flags, static_cast<DWORD>(MOUSEEVENTF_MOVE));
    EXPECT_EQ(nudges[0].dy, 1u);
    EXPECT_GE(platform::win32::virtual_clock_now_ns() - before, 1'000'000'000);
    EXPECT_TRUE(platform::win32::foreground_locked());

    frame_ring ring{3, 2};
    window->set_frame_ring(&ring);
    auto contents = std::make_shared<recording_contents>();
    platform::dxgi::clear_swap_chain_trace();
    std::vector<std::string> calls;
    {
        platform::d3d11::scoped_call_trace trace;
        window->set_contents(contents);
        pump_messages();
        calls = platform::d3d11::call_trace();
    }
    ASSERT_EQ(contents->drawn_viewports.size(), 1u);
    const D3D11_VIEWPORT& v = contents->drawn_viewports[0];
    EXPECT_EQ(v.TopLeftY, 135.0f);
    EXPECT_EQ(v.Width, 1920.0f);
    EXPECT_EQ(v.Height, 810.0f);
    EXPECT_EQ(contents->drawn_resolutions[0].width, 1280);
    EXPECT_EQ(ring.index, 0u);  // (2 + 1) mod 3

    // Clear to opaque black first, then the contents' viewport.
    std::ptrdiff_t clear = -1, viewport = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].find("ClearRenderTargetView") != std::string::npos && clear < 0) clear = std::ptrdiff_t(i);
        if (calls[i].find("RSSetViewports") != std::string::npos && viewport < 0) viewport = std::ptrdiff_t(i);
    }
    ASSERT_GE(clear, 0);
    ASSERT_GT(viewport, clear);
    EXPECT_NE(calls[std::size_t(clear)].find("0, 0, 0, 1"), std::string::npos) << calls[std::size_t(clear)];
    EXPECT_EQ(count_of(platform::dxgi::swap_chain_trace(), "IDXGISwapChain::Present(0, 0)"), 1u);
}

TEST_F(d3d11_window_frame_test, stretched_and_windowed_frames_use_the_whole_buffer) {
    for (const bool windowed : {false, true}) {
        open(windowed, {1920, 1080}, windowed ? 0 : 1);
        auto contents = std::make_shared<recording_contents>();
        window->set_contents(contents);
        pump_messages();
        ASSERT_EQ(contents->drawn_viewports.size(), 1u) << windowed;
        const auto& b = window->windowed_description().BufferDesc;
        const float width = windowed ? float(b.Width) : 1920.0f;
        EXPECT_EQ(contents->drawn_viewports[0].TopLeftY, 0.0f) << windowed;
        EXPECT_EQ(contents->drawn_viewports[0].Width, width) << windowed;
        window.reset();
    }
}

TEST_F(d3d11_window_frame_test, an_empty_frame_ring_is_not_advanced) {
    open(true);
    frame_ring ring{0, 0};
    window->set_frame_ring(&ring);
    window->set_contents(std::make_shared<recording_contents>());
    pump_messages();
    EXPECT_EQ(ring.index, 0u);
    EXPECT_EQ(window->back_buffer_target_count(), 1u);
}

TEST_F(d3d11_window_frame_test, the_same_contents_attached_twice_cause_no_second_paint) {
    open(true);
    auto contents = std::make_shared<recording_contents>();
    window->set_contents(contents);
    pump_messages();
    ASSERT_EQ(contents->drawn_viewports.size(), 1u);
    window->set_contents(contents);
    pump_messages();
    EXPECT_EQ(contents->drawn_viewports.size(), 1u);
    window->set_contents(nullptr);
    EXPECT_FALSE(IsWindowVisible(window->native_window().handle()));
}

TEST_F(d3d11_window_frame_test, an_occluded_chain_draws_and_presents_nothing) {
    open(true);
    auto contents = std::make_shared<recording_contents>();
    window->set_contents(contents);
    pump_messages();
    ASSERT_EQ(contents->drawn_viewports.size(), 1u);
    ShowWindow(window->native_window().handle(), SW_MINIMIZE);
    pump_messages();
    // The next present finds the window minimized.
    window->invalidate();
    ShowWindow(window->native_window().handle(), SW_RESTORE);
    pump_messages();
    const std::size_t drawn = contents->drawn_viewports.size();
    ShowWindow(window->native_window().handle(), SW_MINIMIZE);
    pump_messages();
    ui::draw_event first;
    window->on_draw(first);  // presents into a minimized window: now occluded
    ASSERT_TRUE(window->swap_chain()->occluded());
    platform::dxgi::clear_swap_chain_trace();
    std::vector<std::string> calls;
    ui::draw_event e;
    {
        platform::d3d11::scoped_call_trace trace;
        window->on_draw(e);
        calls = platform::d3d11::call_trace();
    }
    EXPECT_FALSE(e.handled);
    EXPECT_EQ(contents->drawn_viewports.size(), drawn + 1);  // only the first of the two
    for (const auto& line : calls) EXPECT_EQ(line.find("ClearRenderTargetView"), std::string::npos) << line;
    const auto presents = platform::dxgi::swap_chain_trace();
    EXPECT_EQ(count_of(presents, "IDXGISwapChain::Present(0, 0)"), 0u);
    EXPECT_EQ(count_of(presents, "IDXGISwapChain::Present(0, 1)"), 1u);  // the test present only
}

TEST_F(d3d11_window_frame_test, closing_in_full_screen_leaves_full_screen_first) {
    captured_log log;
    open(false);
    ASSERT_TRUE(window->swap_chain()->fullscreen_state());
    window->set_contents(std::make_shared<recording_contents>());
    pump_messages();
    platform::dxgi::clear_swap_chain_trace();
    window.reset();
    EXPECT_TRUE(log.contains("Shutting down in full-screen mode, switching to windowed first."));
    const auto trace = platform::dxgi::swap_chain_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "IDXGISwapChain::SetFullscreenState(0, null)");
}

TEST_F(d3d11_window_frame_test, a_message_leaves_full_screen_before_the_box) {
    open(false);
    platform::win32::clear_message_boxes();
    window->show_message("Something happened", "Orbelk");
    EXPECT_FALSE(window->swap_chain()->fullscreen_state());
    const auto boxes = platform::win32::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, 0x52030u);
    EXPECT_EQ(boxes[0].text, "Something happened");
}

}  // namespace
