#include "engine/zel/ui/frame_clock.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace zel::ui;

time_value at(double seconds) { return time_value::from_seconds(seconds); }

TEST(TimeValue, MillisecondsTruncateAndSaturate) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(time_value::none().seconds), 0xC340624DD2F1A9FCull);
    EXPECT_TRUE(time_value::none().is_none());
    EXPECT_FALSE(at(0).is_none());

    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    struct row {
        double seconds;
        std::int64_t ms;
    };
    const row rows[] = {
        {1.0204, 1020},
        {0.0019, 1},
        {-0.0015, -1},  // towards zero
        {-9223372036854776.0, lowest},
        {1e300, highest},
        {-1e300, lowest},
        {std::numeric_limits<double>::infinity(), highest},
        {std::numeric_limits<double>::quiet_NaN(), lowest},
    };
    for (const row& r : rows) EXPECT_EQ(milliseconds(at(r.seconds)), r.ms) << r.seconds;

    EXPECT_EQ(milliseconds_between(at(2.5), at(1.0)), 1500);
    EXPECT_EQ(milliseconds_between(at(1.0), time_value::none()), highest);
    EXPECT_EQ(milliseconds_between(time_value::none(), at(1.0)), lowest);
}

TEST(FrameClock, StartsAtTheFirstFrame) {
    struct row {
        bool fixed;
        float rate;
        int loops;
        int first;
        double current;
        bool unlimited;
    };
    const row rows[] = {
        {true, 60, 0, 0, 0.0, true},
        {false, 30, 2, 45, 1.5, false},
        {false, 0, -1, 45, 0.0, true},  // no rate: time 0
        {true, 25, 1, 5, 0.2f, false},
    };
    for (const row& r : rows) {
        frame_clock c(r.fixed, r.rate, r.loops, r.first);
        EXPECT_EQ(c.frame, r.first);
        EXPECT_DOUBLE_EQ(c.current.seconds, r.current);
        EXPECT_EQ(c.unlimited_loops, r.unlimited);
        EXPECT_EQ(c.loops_left, r.loops);
        EXPECT_EQ(c.delta.seconds, 0.0);
        EXPECT_TRUE(c.start.is_none());
        EXPECT_TRUE(c.end.is_none());
        EXPECT_FALSE(c.started || c.looping || c.restarted);
    }
}

TEST(FrameClock, FixedRateStepsOneFramePerAdvance) {
    frame_clock c(true, 60.0f, 0, 0);
    for (double reading : {100.0, 100.0, 3.0}) c.advance(at(reading));  // the readings do not matter
    EXPECT_DOUBLE_EQ(c.current.seconds, static_cast<double>(2.0f / 60.0f));
    EXPECT_DOUBLE_EQ(c.delta.seconds, static_cast<double>(1.0f / 60.0f));
    EXPECT_EQ(c.frame, 3);
    EXPECT_EQ(c.last_reading.seconds, 3.0);
}

TEST(FrameClock, RealTimeFollowsTheReadings) {
    frame_clock c(false, 49.0f, 0, 0);
    c.start = at(10.0);
    c.advance(at(11.0204));
    EXPECT_EQ(c.frame, 50);  // 1.020 s at 49 frames per second, to the nearest frame
    EXPECT_DOUBLE_EQ(c.current.seconds, 1.020);
    EXPECT_DOUBLE_EQ(c.delta.seconds, 1.020);

    c.advance(at(11.5));
    EXPECT_DOUBLE_EQ(c.current.seconds, 1.5);
    EXPECT_DOUBLE_EQ(c.delta.seconds, 0.48);
    EXPECT_EQ(c.frame, 74);  // 73.5 rounds up

    // Going back in time (a reading before the last) gives a negative step.
    c.advance(at(11.25));
    EXPECT_DOUBLE_EQ(c.delta.seconds, -0.25);
    EXPECT_EQ(c.frame, 61);  // 61.25
}

TEST(FrameClock, RealTimeWithoutAStartBeginsAtTheFirstReading) {
    frame_clock c(false, 60.0f, 0, 0);
    c.advance(at(500.0));
    EXPECT_EQ(c.frame, 0);
    EXPECT_EQ(c.current.seconds, 0.0);
    EXPECT_EQ(c.start.seconds, 500.0);
    c.advance(at(501.0));
    EXPECT_EQ(c.frame, 60);
}

TEST(FrameClock, LoopingRestartsAtTheEnd) {
    frame_clock c(false, 10.0f, 2, 5);  // first frame 5 = 0.5 s
    c.start = at(0.0);
    c.last_recorded = at(0.0);
    c.looping = true;
    c.end = at(2.0);

    c.advance(at(1.0));
    c.record_frame(at(1.0));
    EXPECT_FALSE(c.restarted);
    EXPECT_GT(c.window_rate(), 0.0f);

    c.advance(at(2.0));  // ms(end) <= ms(current): restart
    EXPECT_TRUE(c.restarted);
    EXPECT_EQ(c.frame, 5);
    EXPECT_DOUBLE_EQ(c.current.seconds, 0.5);
    EXPECT_EQ(c.start.seconds, 2.0);
    EXPECT_EQ(c.last_recorded.seconds, 2.0);
    EXPECT_EQ(c.loops_left, 1);
    EXPECT_EQ(c.window.count(), 0u);
    EXPECT_TRUE(c.window.history().empty());
    EXPECT_EQ(c.window_rate(), 0.0f);  // until a frame is recorded again

    c.advance(at(2.5));
    EXPECT_FALSE(c.restarted);
    EXPECT_DOUBLE_EQ(c.current.seconds, 0.5);
    c.record_frame(at(2.5));
    EXPECT_FLOAT_EQ(c.window_rate(), 2.0f);  // one frame of 0.5 s

    // Fixed rate restarts by timeline time, not by the readings.
    frame_clock f(true, 4.0f, 0, 0);
    f.looping = true;
    f.end = at(0.5);
    f.advance(at(0));  // current 0
    f.advance(at(0));  // 0.25
    EXPECT_FALSE(f.restarted);
    f.advance(at(0));  // 0.5: restart
    EXPECT_TRUE(f.restarted);
    EXPECT_EQ(f.frame, 0);
    EXPECT_EQ(f.loops_left, -1);
    EXPECT_TRUE(f.unlimited_loops);
}

TEST(FrameClock, RecordFrameMeasuresWholeMilliseconds) {
    frame_clock c(true, 60.0f, 0, 0);
    c.last_recorded = at(1.0);
    c.advance(at(1.0));
    c.record_frame(at(1.0209));  // 1020.9 ms - 1000 ms
    ASSERT_EQ(c.window.samples().size(), 1u);
    EXPECT_DOUBLE_EQ(c.window.samples()[0].seconds, 0.020);
    EXPECT_DOUBLE_EQ(c.window.history()[0].seconds, c.delta.seconds);
    EXPECT_EQ(c.last_recorded.seconds, 1.0209);

    // Without a previous reading there is nothing to measure yet.
    frame_clock fresh(true, 60.0f, 0, 0);
    fresh.record_frame(at(7.0));
    EXPECT_EQ(fresh.window.count(), 0u);
    fresh.record_frame(at(7.5));
    EXPECT_EQ(fresh.window.count(), 1u);
    EXPECT_DOUBLE_EQ(fresh.window.samples()[0].seconds, 0.5);
}

TEST(FrameClock, ZeroRateNeverBreaksTheClock) {
    frame_clock c(true, 0.0f, 0, 3);
    c.looping = true;
    c.end = at(10.0);
    for (int i = 0; i < 3; ++i) c.advance(at(i));
    EXPECT_TRUE(std::isinf(c.delta.seconds));
    EXPECT_TRUE(c.restarted);  // infinite timeline time is past any end
    EXPECT_EQ(c.current.seconds, 0.0);

    frame_clock r(false, 0.0f, 0, 0);
    r.start = at(0);
    r.advance(at(1e300));  // an absurd reading saturates
    EXPECT_EQ(r.frame, 0);
}

TEST(FrameTimeWindow, SlidingWindowKeepsTheNewestSamples) {
    frame_clock c(true, 8.0f, 0, 0);
    c.last_recorded = at(0);
    for (double t : {0.125, 0.25, 0.375}) {
        c.advance(at(t));
        c.record_frame(at(t));
    }
    // 0.25 s was trimmed to 0.125 before the third sample joined.
    EXPECT_EQ(c.window.window_count(), 2u);
    EXPECT_DOUBLE_EQ(c.window.window_sum().seconds, 0.25);
    EXPECT_FLOAT_EQ(c.window_rate(), 8.0f);
    EXPECT_EQ(c.window.count(), 3u);
    EXPECT_EQ(c.window.samples().size(), 3u);
    EXPECT_DOUBLE_EQ(c.window.total().seconds, 0.375);
    EXPECT_DOUBLE_EQ(c.window.history_total().seconds, 3 * 0.125);

    // A very long frame empties the window before the next one joins.
    frame_time_window w;
    w.add(at(5.0), at(0));
    w.add(at(0.01), at(0));
    EXPECT_EQ(w.window_count(), 1u);
    EXPECT_DOUBLE_EQ(w.window_sum().seconds, 0.01);

    w.reset();
    EXPECT_EQ(w.count(), 0u);
    EXPECT_EQ(w.window_count(), 0u);
    EXPECT_EQ(w.total().seconds, 0.0);
    EXPECT_EQ(w.history_total().seconds, 0.0);
    EXPECT_TRUE(w.samples().empty());
}

TEST(FrameTimeWindow, TrimmedRateSkipsWarmUpAndCoolDownByHistory) {
    // Timeline steps of 0.1 s; measured durations differ so the sum shows
    // which samples were kept.
    frame_time_window w;
    for (double d : {1.0, 0.1, 0.1, 0.1, 0.1, 2.0}) w.add(at(d), at(0.1));

    struct row {
        double warm_up, cool_down;
        float rate;
    };
    const row rows[] = {
        {0.0, 0.0, static_cast<float>(6 / 3.4)},
        {0.1, 0.1, 10.0f},                         // the step that reaches 0.1 s is skipped too
        {0.15, 0.0, static_cast<float>(4 / 2.3)},  // two skipped at the front
        {0.3, 0.3, 0.0f},                          // nothing left between them
        {1.0, 1.0, 0.0f},                          // longer than the whole history
        {0.0, 1.0, 0.0f},
    };
    for (const row& r : rows)
        EXPECT_FLOAT_EQ(w.trimmed_rate(r.warm_up, r.cool_down), r.rate) << r.warm_up << "/" << r.cool_down;

    EXPECT_EQ(frame_time_window().trimmed_rate(0, 0), 0.0f);
    frame_time_window sub_millisecond;
    sub_millisecond.add(at(0.0004), at(0.1));
    EXPECT_EQ(sub_millisecond.trimmed_rate(0, 0), 0.0f);
}

}  // namespace
