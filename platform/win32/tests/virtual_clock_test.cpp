#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/win32.hpp"

namespace {

class virtual_clock : public ::testing::Test {
protected:
    void SetUp() override { platform::win32::start_virtual_clock(1'700'000'000'000'000'000, 16'000'000); }
    void TearDown() override { platform::win32::stop_virtual_clock(); }
};

TEST_F(virtual_clock, every_clock_reads_it_and_sleep_advances_it_without_blocking) {
    LARGE_INTEGER before{};
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    EXPECT_EQ(before.QuadPart, 1'700'000'000'000'000'000);
    const DWORD ms_before = timeGetTime();
    const auto real_start = std::chrono::steady_clock::now();
    Sleep(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(2));
    LARGE_INTEGER after{};
    QueryPerformanceCounter(&after);
    EXPECT_EQ(after.QuadPart - before.QuadPart, 5'000'000'000);
    EXPECT_EQ(timeGetTime() - ms_before, 5000u);

    FILETIME file_time{};
    GetSystemTimeAsFileTime(&file_time);
    const std::uint64_t ticks = (std::uint64_t(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime;
    // 100 ns ticks since 1601: the clock's Unix time plus the offset.
    EXPECT_EQ(ticks, (1'700'000'005'000'000'000ULL / 100) + 11644473600ULL * 10000000ULL);
}

TEST_F(virtual_clock, a_frame_step_moves_it_by_the_step_and_stopping_returns_to_the_machine) {
    platform::win32::advance_virtual_clock_frame();
    platform::win32::advance_virtual_clock_frame();
    EXPECT_EQ(platform::win32::virtual_clock_now_ns(), 1'700'000'000'032'000'000);
    platform::win32::stop_virtual_clock();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    EXPECT_LT(now.QuadPart, 1'700'000'000'000'000'000);  // the monotonic clock counts from boot
}

TEST(program_icons, load_by_resource_number_only) {
    const HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(103));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103)), icon);
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(104)), icon);
    EXPECT_EQ(LoadIconA(nullptr, "named"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(mouse_events, are_recorded_until_the_windows_are_reset) {
    platform::win32::reset_windows();
    mouse_event(MOUSEEVENTF_MOVE, 0, 1, 0, 0);
    const auto events = platform::win32::mouse_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].flags, MOUSEEVENTF_MOVE);
    EXPECT_EQ(events[0].dy, 1u);
    platform::win32::reset_windows();
    EXPECT_TRUE(platform::win32::mouse_events().empty());
}

}  // namespace

namespace {

TEST(virtual_clock_settings, read_from_the_environment_text_or_the_control_file) {
    using platform::win32::read_virtual_clock_settings;
    const auto plain = read_virtual_clock_settings("5000", false, "env");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->start_ns, 5'000'000'000);
    EXPECT_EQ(plain->frame_step_ns, 16'000'000);
    const auto stepped = read_virtual_clock_settings("5000,10", false, "env");
    EXPECT_EQ(stepped->frame_step_ns, 10'000'000);
    const auto file = read_virtual_clock_settings(
        R"({ "input": [], "virtual_clock": { "start_ms": 7, "frame_step_ms": 20 } })", true, "run.json");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->start_ns, 7'000'000);
    EXPECT_EQ(file->frame_step_ns, 20'000'000);
    EXPECT_FALSE(read_virtual_clock_settings(R"({ "input": [] })", true, "run.json"));
    for (const char* bad : {"", "12x", "-3", "5,", "a,1"})
        EXPECT_THROW(read_virtual_clock_settings(bad, false, "env"), std::runtime_error) << bad;
    EXPECT_THROW(read_virtual_clock_settings(R"({ "virtual_clock": {} })", true, "run.json"), std::runtime_error);
}

}  // namespace
