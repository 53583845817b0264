#include "engine_d3d11/content/result_document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "engine/zel/hmac_sha512.hpp"
#include "engine_d3d11/content/frame_time_history.hpp"
#include "engine_d3d11/content/monitoring_samples.hpp"
#include "engine_d3d11/content/player_times.hpp"
#include "engine_d3d11/content/result_checksum.hpp"

namespace {

using boost::posix_time::milliseconds;
using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// A clock a test moves by hand.
struct manual_clock {
    ptime now = time_from_string("2014-03-05 14:07:09.123456");
    content::monitoring_samples::clock function() {
        return [this] { return now; };
    }
};

TEST(MonitoringSamples, NoFramesGiveAnEmptyDocument) {
    manual_clock clock;
    const content::monitoring_samples samples(clock.function());
    EXPECT_EQ(samples.monitoring_data(), "<monitoring_data>\n</monitoring_data>\n");
}

TEST(MonitoringSamples, OneSampleEveryThirtyFourMilliseconds) {
    manual_clock clock;
    content::monitoring_samples samples(clock.function());
    samples.sample(false, 60.0f);
    const struct {
        int after_ms;
        bool sampled;
    } steps[] = {{10, false}, {33, false}, {34, true}, {1, false}, {33, false}, {34, true}};
    ptime last = clock.now;
    for (const auto& s : steps) {
        clock.now = last + milliseconds(s.after_ms);
        const std::size_t before = samples.values().size();
        samples.sample(false, 50.0f);
        EXPECT_EQ(samples.values().size(), before + (s.sampled ? 1 : 0)) << s.after_ms;
        if (s.sampled) last = clock.now;
    }
    // 33.999 ms truncates to 33: still too soon.
    clock.now = last + boost::posix_time::microseconds(33999);
    samples.sample(false, 1.0f);
    EXPECT_EQ(samples.values().size(), 3u);
}

TEST(MonitoringSamples, ALoopMarkerTakesItsFramesSample) {
    manual_clock clock;
    content::monitoring_samples samples(clock.function());
    samples.sample(false, 30.0f);
    clock.now += milliseconds(100);
    samples.sample(true, 31.0f);
    clock.now += milliseconds(100);
    samples.sample(false, 32.0f);
    EXPECT_EQ(samples.values(), (std::vector<float>{30.0f, -1.0f, 32.0f}));
    EXPECT_EQ(samples.monitoring_data(),
              "<monitoring_data>\n"
              "    <sample><timestamp>2014-03-05T14:07:09.123456</timestamp><fps>30</fps></sample>\n"
              "    <sample><timestamp>2014-03-05T14:07:09.223456</timestamp><fps>-1</fps></sample>\n"
              "    <sample><timestamp>2014-03-05T14:07:09.323456</timestamp><fps>32</fps></sample>\n"
              "</monitoring_data>\n");
}

TEST(MonitoringSamples, TheClockOfAPlayerGivesLoopAndWindowRate) {
    manual_clock clock;
    content::monitoring_samples samples(clock.function());
    content::player_times times(false, 30.0f);
    times.start(0);
    times.tick(20);
    times.tick(40);
    samples.sample(times);
    ASSERT_EQ(samples.values().size(), 1u);
    EXPECT_FLOAT_EQ(samples.values()[0], 2.0f / 0.04f);
}

TEST(MonitoringTimeText, SixDigitFractionAlways) {
    EXPECT_EQ(content::monitoring_time_text(time_from_string("2026-01-02 03:04:05")), "2026-01-02T03:04:05.000000");
    EXPECT_EQ(content::monitoring_time_text(time_from_string("1999-12-31 23:59:59.000007")),
              "1999-12-31T23:59:59.000007");
}

TEST(ResultNumberTexts, FpsAndDeviation) {
    const struct {
        double value;
        const char* text;
    } fps[] = {{60.0, "60"},
               {static_cast<double>(59.7f), "59.700000762939453"},
               {0.0, "0"},
               {0.1, "0.10000000000000001"},
               {1e21, "1e+21"},
               {std::numeric_limits<double>::infinity(), "inf"},
               {-std::numeric_limits<double>::infinity(), "-inf"},
               {std::nan(""), "nan"},
               {-std::nan(""), "-nan"}};
    for (const auto& f : fps) EXPECT_EQ(content::fps_text(f.value), f.text);
    const struct {
        float value;
        const char* text;
    } deviation[] = {{1.0f, "1"}, {1.0f / 3.0f, "0.333333343"}, {-1.0f, "-1"},
                     {std::numeric_limits<float>::infinity(), "inf"}};
    for (const auto& d : deviation) EXPECT_EQ(content::deviation_text(d.value), d.text);
    EXPECT_TRUE(std::isnan(content::time_deviation(0, 0, 0, 0)));
    EXPECT_EQ(content::deviation_text(content::time_deviation(0, 0, 0, 0)).find("nan") != std::string::npos, true);
}

TEST(ResultNumbers, TimeDeviationAndFps) {
    EXPECT_EQ(content::time_deviation(1000, 11000, 5000, 15000), 1.0f);
    EXPECT_FLOAT_EQ(content::time_deviation(0, 10010, 0, 10000), 1.001f);
    // Readings that wrapped at 32 bits still give the interval.
    EXPECT_FLOAT_EQ(content::elapsed_seconds(0xfffffff0LL, 0x100000010LL), 0.032f);

    content::frame_time_history history;
    for (int i = 0; i < 10; ++i) history.add(20);
    EXPECT_EQ(content::result_fps(0.0f, history, 0, 0, 999, 1.0f), 50.0);
    EXPECT_EQ(content::result_fps(-2.0f, history, 1000, 0, 999, 1.0f), 0.0) << "nothing left between the skips";
    EXPECT_EQ(content::result_fps(1.0f / 60.0f, history, 0, 0, 600, 10.0f), 60.0);
    EXPECT_TRUE(std::isinf(content::result_fps(1.0f / 60.0f, history, 0, 0, 600, 0.0f)));
}

TEST(ResultDocuments, ZeroFpsAndDefaultTexts) {
    EXPECT_EQ(std::string(content::zero_fps_result_document),
              "<workload_result>\n    <primary_result unit=\"FPS\">0</primary_result>\n</workload_result>");
    EXPECT_EQ(std::string(content::zero_fps_result_document).size(), 86u);
    EXPECT_EQ(std::string(content::default_result_document),
              "<WorkloadResult>\n  <Units>\n    <Unit id=\"1\" base = \"10\" exp=\"0\">FPS</Unit>\n  </Units>\n"
              "  <Name id = \"0\">not implemented</Name>\n"
              "  <ResultValue unit=\"FPS\" base=\"10\" exp=\"0\">0</ResultValue>\n</WorkloadResult>");
    EXPECT_EQ(std::string(content::default_result_document).size(), 203u);
}

TEST(ResultDocuments, ASuccessDocumentFromAHistoryTimersAndSamples) {
    content::prime_checksum_key_material();
    content::key_material(content::key_slot::settings).feed("loop=0\n");
    content::copy_key_material(content::key_slot::settings, content::key_slot::result);

    content::player_times times(false, 30.0f);
    manual_clock clock;
    clock.now = time_from_string("2026-12-18 05:00:01");
    content::monitoring_samples samples(clock.function());
    times.start(0);
    for (int i = 1; i <= 8; ++i) {
        times.tick(i * 25);
        clock.now += milliseconds(25);
        samples.sample(times);
    }
    const float deviation = content::time_deviation(100, 300, 7000, 7200);
    const double fps = content::result_fps(0.0f, *times.history, 50, 50, 0, 0.2f);
    EXPECT_EQ(fps, 40.0);

    content::restore_checksum_key_context(content::key_material(content::key_slot::result));
    const content::workload_result_record record = content::success_result(fps, deviation, samples.monitoring_data());

    zel::detail::sha512_state key;
    zel::detail::sha512_update(key, "loop=0\n", 7);
    const std::string checksum = zel::detail::hmac_sha512_base64(key, "40 1", 4);
    EXPECT_EQ(record.text,
              "<workload_result>\n"
              "    <primary_result unit=\"FPS\">40</primary_result>\n"
              "    <time_deviation unit=\"\">1</time_deviation>\n"
              "    <checksum>" +
                  checksum +
                  "</checksum>\n"
                  "<monitoring_data>\n"
                  "    <sample><timestamp>2026-12-18T05:00:01.025000</timestamp><fps>40</fps></sample>\n"
                  "    <sample><timestamp>2026-12-18T05:00:01.075000</timestamp><fps>40</fps></sample>\n"
                  "    <sample><timestamp>2026-12-18T05:00:01.125000</timestamp><fps>40</fps></sample>\n"
                  // Seven frames over 0.175 s in single precision.
                  "    <sample><timestamp>2026-12-18T05:00:01.175000</timestamp><fps>39.9999962</fps></sample>\n"
                  "</monitoring_data>\n"
                  "</workload_result>");
    EXPECT_FALSE(record.failed);
    EXPECT_EQ(record.error, "N/A");
}

}  // namespace
