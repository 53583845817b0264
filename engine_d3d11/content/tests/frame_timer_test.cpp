#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <boost/filesystem.hpp>

#include "engine_d3d11/content/frame_output_writer.hpp"
#include "engine_d3d11/content/frame_time_history.hpp"
#include "engine_d3d11/content/player_times.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"
#include "engine_d3d11/d3d11/basic_texture.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"
#include "platform/wic/decoded_image.hpp"

namespace {

using content::frame_time_history;
using content::player_times;

TEST(PlayerTimes, FixedRateAdvancesOneFramePerTick) {
    player_times clock(true, 30.0f);
    clock.start(5000);
    const std::int64_t expected[] = {0, 33, 66, 100, 133};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        clock.tick(999999);  // the global time does not move a fixed-rate clock
        EXPECT_EQ(clock.elapsed, expected[i]) << i;
        EXPECT_EQ(clock.step, 33) << i;
        EXPECT_EQ(clock.frame, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(clock.current_time, 5000 + expected[i]);
    }
    EXPECT_EQ(clock.history->count(), 5);
}

TEST(PlayerTimes, RealTimeRoundsTheFrameAndRecordsSteps) {
    player_times clock(false, 0.0f);
    EXPECT_EQ(clock.frame_rate, 30.0f) << "0 means 30";
    content::testing::captured_log log;
    clock.start(1000);
    clock.start(4000);  // only the first start counts
    EXPECT_TRUE(log.contains("player_times: run started at global time: 1"));
    clock.tick(1049);
    EXPECT_EQ(clock.frame, 1);
    EXPECT_EQ(clock.step, 49);
    clock.tick(1050);
    EXPECT_EQ(clock.frame, 2);
    EXPECT_EQ(clock.step, 1);
    EXPECT_EQ(clock.elapsed, 50);
    EXPECT_EQ(std::vector<std::int64_t>(clock.history->frame_times().begin(), clock.history->frame_times().end()),
              (std::vector<std::int64_t>{49, 1}));
}

TEST(PlayerTimes, ALoopRestartsAtZeroWithAnEmptyHistory) {
    player_times clock(false, 30.0f);
    clock.looping = true;
    clock.loop_length = 100;
    clock.loops_remaining = 2;
    clock.start(0);
    clock.tick(60);
    clock.tick(100);
    EXPECT_FALSE(clock.looped) << "elapsed must exceed the length";
    clock.tick(130);
    EXPECT_TRUE(clock.looped);
    EXPECT_EQ(clock.elapsed, 0);
    EXPECT_EQ(clock.frame, 0);
    EXPECT_EQ(clock.start_time, 130);
    EXPECT_EQ(clock.loops_remaining, 1);
    EXPECT_TRUE(clock.history->frame_times().empty());
    EXPECT_EQ(clock.history->total(), 0);
    clock.tick(150);
    EXPECT_FALSE(clock.looped);
    EXPECT_EQ(clock.elapsed, 20);
}

frame_time_history history_of(std::initializer_list<std::int64_t> times) {
    frame_time_history h;
    for (auto t : times) h.add(t);
    return h;
}

TEST(FrameTimeHistory, TrimmedRateSkipsWholeFramesAtBothEnds) {
    frame_time_history sixteen;
    for (int i = 0; i < 20; ++i) sixteen.add(16);
    // 100 ms at the front takes seven frames (112 ms); 20 ms at the back two.
    EXPECT_FLOAT_EQ(sixteen.trimmed_rate(100, 20), 11.0f / (11 * 16 * 0.001f));
    EXPECT_FLOAT_EQ(sixteen.trimmed_rate(0, 0), 1000.0f / 16.0f);

    const struct {
        std::int64_t begin, end;
    } nothing_left[] = {{1000, 0}, {0, 1000}, {320, 0}, {200, 200}, {300, 100}};
    for (const auto& r : nothing_left) EXPECT_EQ(sixteen.trimmed_rate(r.begin, r.end), 0.0f) << r.begin << " " << r.end;
    EXPECT_EQ(frame_time_history().trimmed_rate(0, 0), 0.0f);
    EXPECT_EQ(history_of({0, 0, 0}).trimmed_rate(0, 0), 0.0f) << "no time left";
}

TEST(FrameTimeHistory, OverlappingSkipsGiveZeroInsteadOfAnInvertedSum) {
    // Front walks 3 frames (sum 110 >= 100), back walks 2 (90 >= 60): five
    // frames of four overlap.
    EXPECT_EQ(history_of({50, 30, 30, 60}).trimmed_rate(100, 60), 0.0f);
    EXPECT_EQ(history_of({10, 10, 10, 10, 10}).trimmed_rate(30, 30), 0.0f) << "they meet exactly";
    EXPECT_GT(history_of({10, 10, 10, 10, 10, 10, 10}).trimmed_rate(30, 30), 0.0f);
}

TEST(FrameTimeHistory, WindowKeepsTheNewestTwoHundredMillisecondsPlusOneFrame) {
    frame_time_history h;
    for (int i = 0; i < 30; ++i) h.add(30);
    // Trimmed only while above 200 ms before each add: 6 frames (180) + 1.
    EXPECT_EQ(h.window_count(), 7);
    EXPECT_EQ(h.window_sum(), 210);
    EXPECT_EQ(h.count(), 30);
    EXPECT_EQ(h.total(), 900);
    EXPECT_EQ(h.frame_times().size(), 30u);
    EXPECT_FLOAT_EQ(h.window_rate(), 7.0f / 0.21f);
    EXPECT_FLOAT_EQ(h.average_rate(), 30.0f / 0.9f);
    h.clear();
    EXPECT_EQ(h.window_rate(), 0.0f);
    EXPECT_EQ(h.average_rate(), 0.0f);
    EXPECT_TRUE(h.frame_times().empty());
}

class FrameOutputWriter : public ::testing::Test {
protected:
    void SetUp() override {
        setup.emplace(zel::device_testing::machine(1, D3D_FEATURE_LEVEL_11_0));
        device.emplace(setup->parameters);
        folder = boost::filesystem::temp_directory_path() /
                 boost::filesystem::unique_path("frame-output-%%%%-%%%%");
        boost::filesystem::create_directories(folder / "frames");
    }
    void TearDown() override {
        device.reset();
        setup.reset();
        boost::filesystem::remove_all(folder);
    }

    // A 4 x 2 frame whose every pixel has the given red value.
    std::shared_ptr<zel::basic_texture_2d> frame(std::uint8_t red) {
        std::vector<std::uint8_t> pixels(4 * 2 * 4);
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            pixels[p] = red;
            pixels[p + 3] = 255;
        }
        const D3D11_SUBRESOURCE_DATA data{pixels.data(), 16, 32};
        return std::make_shared<zel::basic_texture_2d>(
            device->resources(),
            D3D11_TEXTURE2D_DESC{4, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, {1, 0}, D3D11_USAGE_DEFAULT,
                                 D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, 0},
            &data);
    }

    // The red value of the first pixel of a written file, -1 when none.
    int red_of(const boost::filesystem::path& path) {
        std::ifstream in(path.string(), std::ios::binary);
        if (!in) return -1;
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        platform::wic::decoded_image image;
        if (platform::wic::decode_image(file.data(), file.size(), image) != S_OK) return -2;
        EXPECT_EQ(image.width, 4u);
        EXPECT_EQ(image.height, 2u);
        return image.pixels[2];  // blue, green, red
    }

    std::size_t files_in(const boost::filesystem::path& dir) {
        return static_cast<std::size_t>(
            std::distance(boost::filesystem::directory_iterator(dir), boost::filesystem::directory_iterator()));
    }

    std::optional<zel::device_testing::device_setup> setup;
    std::optional<zel::device> device;
    boost::filesystem::path folder;
};

TEST_F(FrameOutputWriter, ARingHoldsCapturesUntilTheLastOneWritesThemAll) {
    content::frame_output_writer writer(device->resources(), *device->immediate_context(), 4, 2,
                                        (folder / "frames" / "frame.bmp").string(), 3, false);
    ASSERT_EQ(writer.ring_size(), 3u);
    for (std::uint64_t n = 1; n <= 3; ++n) {
        writer.capture(*frame(static_cast<std::uint8_t>(n * 40)), n);
        EXPECT_EQ(files_in(folder / "frames"), 0u) << "nothing is written before the last capture";
    }
    writer.capture(*frame(160), 4);
    EXPECT_EQ(files_in(folder / "frames"), 4u);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(red_of(folder / "frames" / ("frame" + std::to_string(n) + ".bmp")), n * 40) << n;
}

TEST_F(FrameOutputWriter, WithoutARingEveryCaptureIsWrittenAtOnce) {
    content::frame_output_writer writer(device->resources(), *device->immediate_context(), 4, 2,
                                        (folder / "shot.bmp").string(), 0, false);
    writer.capture(*frame(10), 7);
    EXPECT_EQ(red_of(folder / "shot7.bmp"), 10);
    writer.capture(*frame(20), 8);
    EXPECT_EQ(red_of(folder / "shot8.bmp"), 20);
}

TEST_F(FrameOutputWriter, ASingleFileIsOverwrittenByEachCapture) {
    content::frame_output_writer writer(device->resources(), *device->immediate_context(), 4, 2,
                                        (folder / "frames" / "last.bmp").string(), 0, true);
    writer.capture(*frame(30), 1);
    EXPECT_EQ(red_of(folder / "frames" / "last.bmp"), 30);
    writer.capture(*frame(90), 2);
    EXPECT_EQ(red_of(folder / "frames" / "last.bmp"), 90);
    EXPECT_EQ(files_in(folder / "frames"), 1u);
}

TEST_F(FrameOutputWriter, NumberedNamesGoBeforeTheLastDot) {
    const struct {
        const char* name;
        const char* second;
    } rows[] = {{"frames/frame.bmp", "frames/frame2.bmp"},
                {"a.b/shot", "a.b/shot2"},
                {"x.tar.bmp", "x.tar2.bmp"},
                {"frame.bmp", "frame2.bmp"}};
    for (const auto& r : rows) {
        const content::frame_output_writer writer(device->resources(), *device->immediate_context(), 4, 2, r.name, 0,
                                                  false);
        EXPECT_EQ(writer.path_of(2).generic_string(), r.second);
    }
}

}  // namespace
