#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include "engine/player/player_ui/dx/frame_pacing.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using player::ui::frame_pacing;
using zel::graphics::dx::testing::device_fixture;

// Waits (briefly) until the pacing thread has given back `slots`.
bool free_slots_reach(const frame_pacing& pacing, std::int64_t slots) {
    for (int i = 0; i < 200 && pacing.free_slots() < slots; ++i) std::this_thread::sleep_for(1ms);
    return pacing.free_slots() >= slots;
}

TEST(FramePacing, TheThirdOfTwoFramesInFlightWaitsForTheGpu) {
    device_fixture f(1);
    platform::d3d12::scoped_delayed_execution delayed;
    frame_pacing pacing(*f.device, 2, false);
    auto& queue = f.device->main_command_queue();
    for (std::uint64_t frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(pacing.begin_frame(), frame);
        pacing.wait_for_pacing(queue);
        pacing.end_frame(queue);
    }
    auto third = std::async(std::launch::async, [&] { return pacing.begin_frame(); });
    EXPECT_EQ(third.wait_for(30ms), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    ASSERT_EQ(third.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(third.get(), 2u);
    pacing.end_frame(queue);
    platform::d3d12::run_all_queued_work();
    pacing.stop();
    EXPECT_EQ(pacing.free_slots(), 2);
    EXPECT_EQ(pacing.pacing_fence().completed_value(), 3u);
}

TEST(FramePacing, TwoCompletionsBeforeAWakeUpFreeTwoSlots) {
    // One table for both ways the pacing fence is signalled.
    for (const bool time_critical : {false, true}) {
        device_fixture f(1);
        platform::d3d12::scoped_delayed_execution delayed;
        frame_pacing pacing(*f.device, 3, time_critical);
        auto& queue = f.device->main_command_queue();
        for (int frame = 0; frame < 3; ++frame) {
            pacing.begin_frame();
            pacing.end_frame(queue);
        }
        EXPECT_EQ(pacing.free_slots(), 0) << time_critical;
        // Every frame completes at once: one event wake-up at most per arm,
        // yet each frame gives its slot back.
        platform::d3d12::run_all_queued_work();
        EXPECT_TRUE(free_slots_reach(pacing, 3)) << time_critical;
        EXPECT_EQ(pacing.pacing_fence().completed_value(), 3u) << time_critical;
        pacing.stop();
        EXPECT_EQ(pacing.free_slots(), 3) << time_critical;
    }
}

TEST(FramePacing, StopWaitsForFramesInFlight) {
    device_fixture f(1);
    platform::d3d12::scoped_delayed_execution delayed;
    frame_pacing pacing(*f.device, 2, false);
    auto& queue = f.device->main_command_queue();
    for (int frame = 0; frame < 2; ++frame) {
        pacing.begin_frame();
        pacing.end_frame(queue);
    }
    auto stopping = std::async(std::launch::async, [&] { pacing.stop(); });
    EXPECT_EQ(stopping.wait_for(150ms), std::future_status::timeout);
    platform::d3d12::run_all_queued_work();
    ASSERT_EQ(stopping.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(pacing.free_slots(), 2);
    pacing.stop();  // a second stop does nothing
}

TEST(FramePacing, ACancelledFrameGivesItsSlotBackAndKeepsItsNumber) {
    device_fixture f(1);
    frame_pacing pacing(*f.device, 1, false);
    EXPECT_EQ(pacing.begin_frame(), 0u);
    EXPECT_EQ(pacing.free_slots(), 0);
    pacing.cancel_frame();
    EXPECT_EQ(pacing.free_slots(), 1);
    EXPECT_EQ(pacing.begin_frame(), 0u);
    pacing.end_frame(f.device->main_command_queue());
    EXPECT_EQ(pacing.frame_counter(), 1u);
    EXPECT_TRUE(free_slots_reach(pacing, 1));
}

TEST(FramePacing, NoFramesInFlightIsRefused) {
    device_fixture f(1);
    for (const std::int32_t frames : {0, -1})
        EXPECT_THROW(frame_pacing(*f.device, frames, false), std::invalid_argument) << frames;
}

}  // namespace
