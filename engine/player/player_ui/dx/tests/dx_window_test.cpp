#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>

#include <unistd.h>

#include "engine/player/player_ui/dx/dx_window.hpp"
#include "engine/player/player_ui/dx/tests/window_rig.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/ui/window_event.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/dxgi.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace {

using namespace std::chrono_literals;
using player::ui::dx_window;
using mode = dx_window::window_mode;
using player::ui::testing::monitor;
using player::ui::testing::two_adapters;
using player::ui::testing::window_rig;

// Contents that count what the window asks of them.
class counting_contents : public zel::ui::window_contents {
public:
    void on_input_event(zel::ui::events::input_event&) override {}
    void on_window_event(zel::ui::events::window_event&) override {}
    void on_resize(const zel::ui::viewport& view, std::int32_t, std::int32_t) override {
        ++resizes;
        last_view = view;
    }
    std::int32_t draw(zel::graphics::texture& target, zel::graphics::framebuffer&, std::uint32_t target_state,
                      bool) override {
        ++draws;
        last_width = target.description().width;
        last_height = target.description().height;
        last_state = target_state;
        return 0;
    }
    bool wants_presented_frame() override { return want_presented; }
    void after_present(zel::graphics::texture& presented) override {
        ++after_presents;
        last_presented_width = presented.description().width;
    }

    int resizes = 0;
    int draws = 0;
    int after_presents = 0;
    bool want_presented = false;
    std::int32_t last_width = 0, last_height = 0, last_presented_width = 0;
    std::uint32_t last_state = 0;
    zel::ui::viewport last_view;
};


RECT window_rect(dx_window& w) {
    RECT r{};
    GetWindowRect(w.native_handle(), &r);
    return r;
}

TEST(DxWindow, PlacesTheWindowAndDescribesTheSwapChainForEachMode) {
    struct mode_case {
        const char* name;
        mode m;
        bool popup;
        std::int32_t width;
        bool vsync;
        DXGI_RATIONAL refresh;
        std::int32_t x, y;                       // window position
        std::int32_t client_width;               // window client width
        UINT flags;                              // swap-chain flags
        bool full_screen_description;
        UINT full_width, refresh_num, refresh_den;  // of the full-screen description
        bool full_screen_state;
    };
    const mode_case cases[] = {
        {"windowed", mode::windowed, false, 800, true, {0, 0}, 100, 80, 800, 0x42, false, 0, 0, 0, false},
        {"windowed, width 0", mode::windowed, false, 0, true, {0, 0}, 100, 80, 1, 0x42, false, 0, 0, 0, false},
        // A swap chain described as not windowed starts in full screen.
        {"borderless popup covers the monitor", mode::borderless, true, 800, true, {60, 1}, 100, 50, 2560, 0x42,
         true, 2560, 60, 1, true},
        {"borderless overlapped at the work area", mode::borderless, false, 800, true, {60, 1}, 100, 80, 800, 0x42,
         true, 2560, 60, 1, true},
        // Full screen needs a visible window: a popup is shown at once.
        {"full screen, vsync off", mode::full_screen, true, 800, false, {60, 1}, 100, 80, 800, 0x2, true, 2560, 0,
         1, true},
        {"full screen at the monitor's current rate", mode::full_screen, true, 800, true, {0, 0}, 100, 80, 800,
         0x2, true, 2560, 60, 1, true},
        {"full screen at a given rate", mode::full_screen, true, 800, true, {144, 1}, 100, 80, 800, 0x2, true,
         2560, 144, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window_rig rig(two_adapters());
        auto w = rig.make(c.m, {nullptr, 5, 5, c.width, 600, c.popup}, "", c.refresh, c.vsync);
        const RECT r = window_rect(*w);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(w->client_size().width, c.client_width);
        const auto& windowed = w->windowed_description();
        EXPECT_EQ(windowed.desc.Width, static_cast<UINT>(std::max(c.width, 1)));
        EXPECT_EQ(windowed.desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
        EXPECT_EQ(windowed.desc.BufferCount, 2u);
        EXPECT_EQ(windowed.desc.SwapEffect, DXGI_SWAP_EFFECT_FLIP_DISCARD);
        EXPECT_EQ(windowed.desc.Flags, c.flags);
        EXPECT_TRUE(windowed.fullscreen.Windowed);
        ASSERT_EQ(w->full_screen_description().has_value(), c.full_screen_description);
        const auto made = w->swap_chain()->description();
        if (c.full_screen_description) {
            const auto& full = *w->full_screen_description();
            EXPECT_EQ(full.desc.Width, c.full_width);
            EXPECT_EQ(full.desc.Height, 1440u);
            EXPECT_EQ(full.fullscreen.RefreshRate.Numerator, c.refresh_num);
            EXPECT_EQ(full.fullscreen.RefreshRate.Denominator, c.refresh_den);
            EXPECT_FALSE(full.fullscreen.Windowed);
            EXPECT_EQ(made.desc.Width, c.full_width);
        } else {
            EXPECT_EQ(made.desc.Width, windowed.desc.Width);
        }
        EXPECT_EQ(w->swap_chain()->is_fullscreen(), c.full_screen_state);
        EXPECT_FALSE(w->display_on_other_gpu());
    }
}

TEST(DxWindow, ChoosesTheDisplay) {
    struct display_case {
        const char* name;
        std::vector<platform::output_description> outputs;  // of the rendering adapter
        std::string display_id;
        std::string chosen;
        bool other_gpu;
    };
    const display_case cases[] = {
        {"named on the second adapter",
         {monitor("MONITOR\\A", {0, 0, 1920, 1080})},
         "MONITOR\\B",
         "MONITOR\\B",
         true},
        {"named on the rendering adapter",
         {monitor("MONITOR\\A", {0, 0, 1920, 1080}), monitor("MONITOR\\C", {1920, 0, 3840, 1080}, false)},
         "MONITOR\\C",
         "MONITOR\\C",
         false},
        {"the primary monitor first",
         {monitor("MONITOR\\A", {0, 0, 1920, 1080}, false), monitor("MONITOR\\C", {1920, 0, 3840, 1080}, true)},
         "",
         "MONITOR\\C",
         false},
        {"then the monitor on the desktop",
         {monitor("MONITOR\\A", {0, 0, 1920, 1080}, false, false),
          monitor("MONITOR\\C", {1920, 0, 3840, 1080}, false, true)},
         "",
         "MONITOR\\C",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto machine = two_adapters();
        machine.adapters[0].outputs = c.outputs;
        window_rig rig(machine);
        auto w = rig.make(mode::windowed, {nullptr, 0, 0, 640, 480}, c.display_id);
        ASSERT_TRUE(w->output());
        EXPECT_EQ(w->output()->device_id(), c.chosen);
        EXPECT_EQ(w->display_on_other_gpu(), c.other_gpu);
        // The window sits at the chosen monitor's work area.
        EXPECT_EQ(window_rect(*w).left, w->output()->work_area_origin().first);
        EXPECT_EQ(window_rect(*w).top, w->output()->work_area_origin().second);
    }
}

TEST(DxWindow, RefusesDisplaysItCannotUse) {
    {
        window_rig rig(two_adapters());
        try {
            rig.make(mode::windowed, {nullptr, 0, 0, 640, 480}, "MONITOR\\Z");
            FAIL() << "an unknown display was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Display MONITOR\\Z not found from any adapter.");
        }
    }
    for (const mode m : {mode::full_screen, mode::borderless}) {
        auto machine = two_adapters();
        machine.adapters[0].outputs.clear();
        window_rig rig(machine);
        try {
            rig.make(m, {nullptr, 0, 0, 800, 600, true});
            FAIL() << "a full-screen window without a monitor was made";
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_NE(std::string(e.what()).find("No outputs found on DXGI adapter."), std::string::npos);
        }
    }
    // A window needs no monitor.
    auto machine = two_adapters();
    machine.adapters[0].outputs.clear();
    window_rig rig(machine);
    auto w = rig.make(mode::windowed);
    EXPECT_FALSE(w->output());
    EXPECT_EQ(w->windowed_description().desc.Width, 800u);
}

TEST(DxWindow, RefusedExclusiveFullScreenIsAnError) {
    window_rig rig(two_adapters());
    platform::inject_fault("IDXGISwapChain::SetFullscreenState", DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    try {
        rig.make(mode::full_screen, {nullptr, 0, 0, 800, 600, true});
        FAIL() << "the refusal was swallowed";
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_NE(std::string(e.what()).find("Exclusive full screen mode is not available."), std::string::npos);
    }
}

TEST(DxWindow, LetterboxesTheRenderingResolution) {
    struct viewport_case {
        std::int32_t rw, rh, bw, bh;
        zel::ui::viewport expected;
    };
    const viewport_case cases[] = {
        {1920, 1080, 1920, 1200, {0, 60, 1920, 1080}},
        {1920, 1080, 1600, 1200, {0, 150, 1600, 900}},
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
        {1920, 1080, 1280, 1080, {0, 180, 1280, 720}},
        {1000, 1000, 1600, 900, {350, 0, 900, 900}},
        {1280, 1024, 1920, 1080, {285, 0, 1350, 1080}},  // 1350 from 1350.0
        {3, 1, 2, 2, {0, 0, 2, 1}},                      // height 0.67 rounds to 1, top (2 - 1) / 2 = 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rw) + "x" + std::to_string(c.rh) + " into " + std::to_string(c.bw) + "x" +
                     std::to_string(c.bh));
        const zel::ui::viewport v = player::ui::fit_viewport(c.rw, c.rh, c.bw, c.bh);
        EXPECT_FLOAT_EQ(v.left, c.expected.left);
        EXPECT_FLOAT_EQ(v.top, c.expected.top);
        EXPECT_FLOAT_EQ(v.width, c.expected.width);
        EXPECT_FLOAT_EQ(v.height, c.expected.height);
        EXPECT_FLOAT_EQ(v.min_depth, 0);
        EXPECT_FLOAT_EQ(v.max_depth, 1);
    }
    // No size to keep: the whole buffer, no division by zero.
    const zel::ui::viewport whole = player::ui::fit_viewport(0, 0, 640, 480);
    EXPECT_FLOAT_EQ(whole.width, 640);
    EXPECT_FLOAT_EQ(whole.height, 480);

    // The window's own viewport comes from its back buffer.
    window_rig rig(two_adapters());
    auto w = rig.make(mode::windowed, {nullptr, 0, 0, 1600, 1200});
    EXPECT_FLOAT_EQ(w->viewport().top, 150);
    EXPECT_FLOAT_EQ(w->viewport().height, 900);
}

class DxWindowFrames : public ::testing::Test {
protected:
    DxWindowFrames() : rig(two_adapters()) {
        window = rig.make(mode::windowed, {nullptr, 0, 0, 320, 200}, "", {0, 0}, true, 2, {640, 400});
        contents = std::make_shared<counting_contents>();
        window->set_contents(contents);
        platform::dxgi::reset_presents();
    }
    ~DxWindowFrames() override { window.reset(); }

    void draw() {
        zel::ui::events::draw_event e;
        window->handle(e);
        EXPECT_TRUE(e.handled);
    }

    window_rig rig;
    std::unique_ptr<dx_window> window;
    std::shared_ptr<counting_contents> contents;
};

TEST_F(DxWindowFrames, AttachingContentsShowsTheWindowAndTellsThemTheViewportOnce) {
    EXPECT_TRUE(IsWindowVisible(window->native_handle()));
    EXPECT_EQ(contents->resizes, 1);
    EXPECT_FLOAT_EQ(contents->last_view.width, 320);
    window->set_contents(contents);
    EXPECT_EQ(contents->resizes, 1);
    window->set_contents(nullptr);
    EXPECT_FALSE(IsWindowVisible(window->native_handle()));
}

TEST_F(DxWindowFrames, DrawsIntoCachedBackBuffersAndPresents) {
    for (int frame = 0; frame < 3; ++frame) draw();
    platform::d3d12::run_all_queued_work();
    EXPECT_EQ(contents->draws, 3);
    EXPECT_EQ(contents->last_width, 320);
    EXPECT_EQ(contents->last_height, 200);
    EXPECT_EQ(contents->last_state, 0u);
    EXPECT_EQ(platform::dxgi::presents().presents, 3u);
    EXPECT_EQ(platform::dxgi::presents().last_sync_interval, 1u);
    EXPECT_EQ(window->cached_back_buffers(), 2u);
    EXPECT_EQ(window->pacing().frame_counter(), 3u);

    // A new size drops the targets, the same one keeps them.
    zel::ui::events::size_event first(320, 200, 0);
    window->on_size(first);
    EXPECT_EQ(window->cached_back_buffers(), 0u);
    draw();
    zel::ui::events::size_event same(320, 200, 0);
    window->on_size(same);
    EXPECT_EQ(window->cached_back_buffers(), 1u);
    zel::ui::events::size_event bigger(640, 480, 0);
    window->on_size(bigger);
    EXPECT_EQ(window->cached_back_buffers(), 0u);
    draw();
    EXPECT_EQ(window->cached_back_buffers(), 1u);
}

TEST_F(DxWindowFrames, PresentsGoToTheTraceFile) {
    const auto trace = std::filesystem::temp_directory_path() /
                       ("dx_window_trace_" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(trace);
    setenv("PLATFORM_TRACE", trace.string().c_str(), 1);
    draw();
    ShowWindow(window->native_handle(), SW_MINIMIZE);
    draw();  // occluded
    draw();  // test present
    unsetenv("PLATFORM_TRACE");
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(trace);
    const std::vector<std::string> expected = {
        R"({"call":"IDXGISwapChain::Present","syncInterval":1,"flags":0,"result":0})",
        R"({"call":"IDXGISwapChain::Present","syncInterval":1,"flags":0,"result":)" +
            std::to_string(DXGI_STATUS_OCCLUDED) + "}",
        R"({"call":"IDXGISwapChain::Present","syncInterval":0,"flags":1,"result":)" +
            std::to_string(DXGI_STATUS_OCCLUDED) + "}",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(DxWindowFrames, HandsThePresentedFrameToContentsThatWantIt) {
    contents->want_presented = true;
    draw();
    EXPECT_EQ(contents->after_presents, 1);
    EXPECT_EQ(contents->last_presented_width, 320);
}

TEST_F(DxWindowFrames, TheThirdOfTwoFramesInFlightWaitsForTheGpu) {
    platform::d3d12::scoped_delayed_execution delayed;
    draw();
    draw();
    auto third = std::async(std::launch::async, [&] { draw(); });
    EXPECT_EQ(third.wait_for(30ms), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    ASSERT_EQ(third.wait_for(5s), std::future_status::ready);
    third.get();
    EXPECT_EQ(contents->draws, 3);

    // Stopping waits until the frames in flight have completed.
    auto stop = std::async(std::launch::async, [&] { window->stop_frame_pacing(); });
    EXPECT_EQ(stop.wait_for(30ms), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    ASSERT_EQ(stop.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(window->pacing().free_slots(), 2);
}

TEST_F(DxWindowFrames, AnOccludedWindowSkipsFramesWithoutUsingASlot) {
    draw();
    ShowWindow(window->native_handle(), SW_MINIMIZE);
    draw();  // drawn, then found occluded by the present
    platform::d3d12::run_all_queued_work();
    const std::uint64_t frames = window->pacing().frame_counter();
    const int draws = contents->draws;
    for (int i = 0; i < 3; ++i) draw();  // a test present each time
    EXPECT_EQ(window->pacing().frame_counter(), frames);
    EXPECT_EQ(contents->draws, draws);
    EXPECT_EQ(platform::dxgi::presents().test_presents, 3u);
    ShowWindow(window->native_handle(), SW_RESTORE);
    draw();
    EXPECT_EQ(contents->draws, draws + 1);
    EXPECT_EQ(window->pacing().frame_counter(), frames + 1);
}

TEST_F(DxWindowFrames, AFailedPresentReportsTheCrashPointAndKeepsNoSlot) {
    platform::inject_fault("IDXGISwapChain::Present", DXGI_ERROR_DEVICE_REMOVED);
    try {
        draw();
        FAIL() << "the failure was swallowed";
    } catch (const zel::dxgi::dxgi_error& e) {
        EXPECT_NE(std::string(e.what()).find("GPU crash point unknown, progress tracking not enabled"),
                  std::string::npos);
    }
    platform::d3d12::run_all_queued_work();
    // Stopping does not wait for the failed frame for ever.
    auto stop = std::async(std::launch::async, [&] { window->stop_frame_pacing(); });
    ASSERT_EQ(stop.wait_for(5s), std::future_status::ready);
}

TEST_F(DxWindowFrames, AfterShutdownContentsDrawIntoAnOffscreenTarget) {
    window->shutdown();
    EXPECT_FALSE(window->swap_chain());
    EXPECT_FALSE(IsWindowVisible(window->native_handle()));
    window->set_contents(contents);
    const int draws = contents->draws;
    // More frames than were in flight: with the pacing stopped none waits
    // for a slot that would never come back.
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(contents->draws, draws + 3);
    EXPECT_EQ(contents->last_width, 640);
    EXPECT_EQ(contents->last_height, 400);
    EXPECT_EQ(contents->last_state, static_cast<std::uint32_t>(D3D12_RESOURCE_STATE_COPY_SOURCE));
}

TEST(DxWindow, ShutdownLeavesFullScreenFirst) {
    window_rig rig(two_adapters());
    auto w = rig.make(mode::full_screen, {nullptr, 0, 0, 800, 600, true});
    const auto chain = w->swap_chain();
    ASSERT_TRUE(chain->is_fullscreen());
    w->shutdown();
    EXPECT_FALSE(chain->is_fullscreen());
    EXPECT_FALSE(w->swap_chain());
}

TEST(DxWindow, EveryNodeGetsTheRequestedFramesInFlight) {
    window_rig rig(two_adapters(2));
    auto w = rig.make(mode::windowed, {nullptr, 0, 0, 320, 200}, "", {0, 0}, true, 2);
    EXPECT_EQ(w->frames_in_flight(), 4);
    EXPECT_EQ(w->swap_chain()->total_buffer_count(), 4);
}

}  // namespace
