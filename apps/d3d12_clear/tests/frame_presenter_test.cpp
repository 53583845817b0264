#include <gtest/gtest.h>

#include "engine/player/player_ui/dx/frame_presenter.hpp"
#include "apps/d3d12_clear/headless_window.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/dxgi/factory.hpp"
#include "engine/zel/globals.hpp"
#include "platform/machine/faults.hpp"

namespace d3d12_clear {
namespace {

using player::ui::frame_presenter;

class FramePresenterTest : public ::testing::Test {
protected:
    FramePresenterTest() {
        zel::graphics::dx::dx_device_creation_parameters p;
        p.adapter = factory_.adapters().front().get();
        device = std::make_unique<zel::graphics::dx::dx_device>(globals_, p);
        zel::dxgi::swap_chain_description d;
        d.desc = {16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, FALSE, {1, 0}, DXGI_USAGE_RENDER_TARGET_OUTPUT, 2,
                  DXGI_SCALING_STRETCH, DXGI_SWAP_EFFECT_FLIP_DISCARD, DXGI_ALPHA_MODE_UNSPECIFIED, 0};
        d.fullscreen.Windowed = TRUE;
        swap_chain = factory_.create_swap_chain_for_hwnd(window.handle, device->main_dx_command_queue().native(0), d);
    }
    ~FramePresenterTest() override { swap_chain.reset(); }

    platform::scoped_faults faults_;
    zel::dxgi::factory factory_;
    zel::globals globals_;
    std::unique_ptr<zel::graphics::dx::dx_device> device;
    headless_window window{16, 16};
    std::shared_ptr<zel::dxgi::swap_chain> swap_chain;
};

TEST_F(FramePresenterTest, SkipsFramesWhileTheWindowIsOccluded) {
    frame_presenter presenter(*device, *swap_chain, 1);
    int rendered = 0;
    auto render = [&](std::int32_t) { ++rendered; };
    EXPECT_TRUE(presenter.present(render));
    ShowWindow(window.handle, SW_MINIMIZE);
    EXPECT_FALSE(presenter.present(render));  // found occluded by the present itself
    EXPECT_FALSE(presenter.present(render));  // skipped after a test present
    EXPECT_EQ(rendered, 2);
    ShowWindow(window.handle, SW_RESTORE);
    EXPECT_TRUE(presenter.present(render));
    EXPECT_EQ(rendered, 3);
    EXPECT_EQ(presenter.presented(), 2u);
    EXPECT_EQ(presenter.skipped(), 2u);
}

TEST_F(FramePresenterTest, AFailedPresentReportsTheGpuCrashPoint) {
    frame_presenter presenter(*device, *swap_chain, 0);
    platform::inject_fault("IDXGISwapChain::Present", DXGI_ERROR_DEVICE_REMOVED);
    try {
        presenter.present([](std::int32_t) {});
        FAIL() << "the failure was swallowed";
    } catch (const zel::dxgi::dxgi_error& e) {
        EXPECT_NE(std::string(e.what()).find("GPU crash point unknown, progress tracking not enabled"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace d3d12_clear
