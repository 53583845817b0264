#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "engine/player/player_ui/dx/tests/window_rig.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/ui/window_event.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/dxgi.hpp"
#include "platform/win32/win32.hpp"

namespace {

using namespace std::chrono_literals;
using player::ui::dx_window;
using player::ui::testing::mode;
using player::ui::testing::two_adapters;
using player::ui::testing::window_rig;

// Contents that clear their target to a colour, so the shown image tells
// which frame reached the display.
class clearing_contents : public zel::ui::window_contents {
public:
    explicit clearing_contents(zel::graphics::device& device)
        : device_(device),
          list_(device.create_command_list(zel::graphics::command_list_type::direct, false, nullptr, "clear")) {
        list_->close();
    }
    void on_input_event(zel::ui::events::input_event&) override {}
    void on_window_event(zel::ui::events::window_event&) override {}
    void on_resize(const zel::ui::viewport&, std::int32_t, std::int32_t) override {}
    std::int32_t draw(zel::graphics::texture&, zel::graphics::framebuffer& target, std::uint32_t, bool) override {
        ++draws;
        // Resetting the list waits for the GPU, which a delayed queue holds.
        if (!clear) return 0;
        list_->reset(nullptr, -1);
        list_->clear_render_target({&target.native()}, 0, colour);
        list_->close();
        zel::graphics::command_list* lists[] = {list_.get()};
        device_.main_command_queue().execute(1, lists);
        return 0;
    }
    bool wants_presented_frame() override { return false; }
    void after_present(zel::graphics::texture&) override {}

    float colour[4] = {1, 0, 0, 1};
    bool clear = true;
    int draws = 0;

private:
    zel::graphics::device& device_;
    std::unique_ptr<zel::graphics::command_list> list_;
};

// A full-screen window on the second adapter's monitor, rendered by the
// first adapter.
class DxWindowCopyPath : public ::testing::Test {
protected:
    DxWindowCopyPath() : rig(two_adapters()) {
        platform::win32::reset_foreground_lock();
        window = rig.make(mode::full_screen, {nullptr, 0, 0, 800, 600, true}, "MONITOR\\B", {60, 1}, true,
                          frames_in_flight);
        contents = std::make_shared<clearing_contents>(*rig.device);
        window->set_contents(contents);
        platform::dxgi::reset_presents();
        platform::dxgi::set_present_capture(true);
    }
    ~DxWindowCopyPath() override {
        platform::dxgi::set_present_capture(false);
        platform::d3d12::run_all_queued_work();
        window.reset();
    }

    void draw() {
        zel::ui::events::draw_event e;
        window->handle(e);
        EXPECT_TRUE(e.handled);
    }

    // The first pixel of the last shown image, RGBA.
    std::vector<std::uint8_t> shown_pixel() {
        const auto record = platform::dxgi::presents();
        if (record.last_image.size() < 4) return {};
        return {record.last_image.begin(), record.last_image.begin() + 4};
    }

    static constexpr std::int32_t frames_in_flight = 8;
    window_rig rig;
    std::unique_ptr<dx_window> window;
    std::shared_ptr<clearing_contents> contents;
};

TEST_F(DxWindowCopyPath, FramesReachTheSecondAdaptersSwapChain) {
    EXPECT_TRUE(window->display_on_other_gpu());
    EXPECT_TRUE(window->copies_to_display_gpu());
    // The window sits on the second adapter's monitor, whose mode the swap
    // chain takes.
    RECT r{};
    GetWindowRect(window->native_handle(), &r);
    EXPECT_EQ(r.left, 2660);
    EXPECT_EQ(window->swap_chain()->description().desc.Width, 1920u);
    EXPECT_TRUE(window->swap_chain()->is_fullscreen());

    // More frames than ring slots: every one shows its own colour.
    const float colours[][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    for (const auto& colour : colours) {
        std::copy(std::begin(colour), std::end(colour), contents->colour);
        draw();
        platform::d3d12::run_all_queued_work();
        const std::vector<std::uint8_t> expected = {static_cast<std::uint8_t>(colour[0] * 255),
                                                    static_cast<std::uint8_t>(colour[1] * 255),
                                                    static_cast<std::uint8_t>(colour[2] * 255), 255};
        EXPECT_EQ(shown_pixel(), expected);
    }
    EXPECT_EQ(platform::dxgi::presents().presents, 5u);
    EXPECT_EQ(platform::dxgi::presents().last_width, 1920u);
    EXPECT_EQ(contents->draws, 5);
}

TEST_F(DxWindowCopyPath, APresentGpuTooFarBehindSkipsTheFrameAndStoppingDrainsIt) {
    contents->clear = false;
    platform::d3d12::scoped_delayed_execution delayed;
    // Nothing completes: after a ring's worth of copies plus one, frames are
    // drawn but no longer copied or shown.
    for (int frame = 0; frame < 5; ++frame) draw();
    EXPECT_EQ(contents->draws, 5);
    EXPECT_EQ(platform::dxgi::presents().presents, 3u);
    EXPECT_EQ(window->pacing().frame_counter(), 5u);

    platform::d3d12::run_all_queued_work();
    draw();
    EXPECT_EQ(platform::dxgi::presents().presents, 4u);

    // Stopping waits for the present GPU's last copy.
    auto stop = std::async(std::launch::async, [&] { window->stop_frame_pacing(); });
    EXPECT_EQ(stop.wait_for(30ms), std::future_status::timeout);
    // The stopping thread may queue its last signal only after this point
    // (a loaded machine can start it late), so queued work keeps running
    // until it is done.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (stop.wait_for(1ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
        platform::d3d12::run_all_queued_work();
    ASSERT_EQ(stop.wait_for(0s), std::future_status::ready);
    stop.get();
    EXPECT_EQ(window->pacing().free_slots(), frames_in_flight);
    // A second stop has nothing left to do.
    window->stop_frame_pacing();
}

TEST(DxWindowCopyPathFailures, NameTheFailingCall) {
    struct failure_case {
        const char* call;
        HRESULT result;
        const char* named;
    };
    const failure_case cases[] = {
        {"D3D12CreateDevice", DXGI_ERROR_UNSUPPORTED,
         "D3D12CreateDevice( m_present_adapter->native().get(), D3D_FEATURE_LEVEL_11_0"},
        {"ID3D12Device::CreateSharedHandle", E_ACCESSDENIED, "device->CreateSharedHandle(object, nullptr, GENERIC_ALL"},
        {"ID3D12Device::OpenSharedHandle", E_OUTOFMEMORY, "m_display_backend->device->OpenSharedHandle(exported_tex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        window_rig rig(two_adapters());
        platform::inject_fault(c.call, c.result);
        try {
            rig.make(mode::full_screen, {nullptr, 0, 0, 800, 600, true}, "MONITOR\\B", {60, 1});
            FAIL() << "the failure was swallowed";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(DxWindowPacingThread, RunsAtThePriorityOfItsPacing) {
    struct priority_case {
        bool time_critical;
        int priority;
    };
    for (const priority_case c : {priority_case{false, THREAD_PRIORITY_HIGHEST},
                                  priority_case{true, THREAD_PRIORITY_TIME_CRITICAL}}) {
        SCOPED_TRACE(c.time_critical ? "time critical" : "plain");
        window_rig rig(two_adapters());
        auto w = rig.make(mode::windowed, {nullptr, 0, 0, 320, 200}, "", {0, 0}, true, 2, {320, 200},
                          c.time_critical);
        EXPECT_EQ(platform::win32::thread_priority(w->pacing().thread_id()), c.priority);
    }
}

TEST(DxWindowForeground, FullScreenModesLockTheForeground) {
    struct lock_case {
        const char* name;
        mode m;
        bool locked;
    };
    const lock_case cases[] = {
        {"exclusive full screen", mode::full_screen, true},
        {"borderless", mode::borderless, true},
        {"windowed", mode::windowed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::win32::reset_foreground_lock();
        window_rig rig(two_adapters());
        auto w = rig.make(c.m, {nullptr, 0, 0, 800, 600, true});
        EXPECT_EQ(platform::win32::foreground_locked(), c.locked);
    }
}

}  // namespace
