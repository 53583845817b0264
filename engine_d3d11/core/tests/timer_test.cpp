#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine_d3d11/core/timer.hpp"
#include "engine_d3d11/core/timer_ex.hpp"
#include "platform/machine/faults.hpp"

namespace {

std::uint64_t file_time_ms() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return ((std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime) / 10000;
}

std::int64_t counter_now() {
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

TEST(Timer, ClocksReadTheStandInsClocksInMilliseconds) {
    const std::uint64_t before = file_time_ms();
    zel::timer system(zel::timer::system_time);
    const std::int64_t reading = system.now_ms();
    const std::uint64_t after = file_time_ms();
    // Milliseconds since 1601: far beyond the 369 years to 1970.
    EXPECT_GT(reading, std::int64_t{11644473600000});
    EXPECT_GE(static_cast<std::uint64_t>(system.start), before);
    EXPECT_LE(static_cast<std::uint64_t>(reading), after);

    const std::int64_t counter_before = counter_now();
    zel::timer counter(zel::timer::performance_counter);
    const std::int64_t counter_reading = counter.now_ms();
    const std::int64_t counter_after = counter_now();
    EXPECT_EQ(zel::timer::frequency(), 1000000000);
    EXPECT_GE(counter.start, zel::counter_to_ms(counter_before, zel::timer::frequency()));
    EXPECT_GE(counter_reading, counter.start);
    EXPECT_LE(counter_reading, zel::counter_to_ms(counter_after, zel::timer::frequency()));

    const std::int64_t mm_before = timeGetTime();
    zel::timer multimedia(zel::timer::multimedia);
    EXPECT_GE(multimedia.now_ms(), mm_before);
}

TEST(Timer, UnknownKindsReadZero) {
    for (std::int32_t kind : {3, -1, 1000}) {
        zel::timer t(kind);
        EXPECT_EQ(t.now_ms(), 0) << kind;
        EXPECT_EQ(t.start, 0) << kind;
    }
}

// A 1 GHz counter times 1000 leaves 64 bits after about 107 days of uptime;
// whole seconds and the remainder are converted apart.
TEST(Timer, CounterConversionIsExactForLongUptimes) {
    constexpr std::int64_t day_ns = std::int64_t{86400} * 1000000000;
    struct conversion {
        std::int64_t count, frequency, ms;
    };
    const conversion cases[] = {
        {0, 1000000000, 0},
        {999999, 1000000000, 0},
        {1000000, 1000000000, 1},
        {200 * day_ns, 1000000000, 200LL * 86400 * 1000},
        {200 * day_ns + 999999999, 1000000000, 200LL * 86400 * 1000 + 999},
        {9223372036854775807LL, 1000000000, 9223372036854LL},
        {3579545LL * 86400 * 365, 3579545, 86400LL * 365 * 1000},
        {10000001, 10000000, 1000},
    };
    for (const conversion& c : cases) EXPECT_EQ(zel::counter_to_ms(c.count, c.frequency), c.ms) << c.count;
}

// Records the period requests in place of the platform's calls.
class TimerPeriod : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        failing_begin() = false;
        previous_ = zel::timer::set_period_calls({&begin, &end});
    }
    void TearDown() override { zel::timer::set_period_calls(previous_); }

    static std::vector<std::string>& trace() {
        static std::vector<std::string> calls;
        return calls;
    }
    static bool& failing_begin() {
        static bool failing = false;
        return failing;
    }

private:
    static UINT begin(UINT period) {
        if (failing_begin()) return 97;  // the platform's "no can do"
        trace().push_back("timeBeginPeriod(" + std::to_string(period) + ")");
        return 0;
    }
    static UINT end(UINT period) {
        trace().push_back("timeEndPeriod(" + std::to_string(period) + ")");
        return 0;
    }

    zel::timer::period_calls previous_{};
};

TEST_F(TimerPeriod, FirstMultimediaTimerRequestsThePeriodAndTheLastReleasesIt) {
    const std::vector<std::string> begin{"timeBeginPeriod(1)"};
    const std::vector<std::string> both{"timeBeginPeriod(1)", "timeEndPeriod(1)"};
    // Other timers live before, during and after: they neither hold nor
    // stop the request.
    zel::timer counter(zel::timer::performance_counter);
    std::optional<zel::timer> system(std::in_place, zel::timer::system_time);
    {
        zel::timer first(zel::timer::multimedia);
        EXPECT_EQ(trace(), begin);
        zel::timer second(zel::timer::multimedia);
        zel::timer copy = first;
        system.reset();
        EXPECT_EQ(zel::timer::multimedia_count(), 3);
        EXPECT_EQ(trace(), begin);
    }
    EXPECT_EQ(trace(), both);
    EXPECT_EQ(zel::timer::multimedia_count(), 0);

    // Next time round the period is asked for again, though the other timer
    // still lives.
    trace().clear();
    {
        zel::timer again(zel::timer::multimedia);
        zel::timer other(zel::timer::system_time);
        other = again;  // now a second multimedia timer
        again = counter;  // and the first no longer is
        EXPECT_EQ(zel::timer::multimedia_count(), 1);
        EXPECT_EQ(trace(), begin);
    }
    EXPECT_EQ(trace(), both);
}

TEST_F(TimerPeriod, FailedConstructionLeavesNoTimerBehind) {
    failing_begin() = true;
    EXPECT_EQ(zel::testing::error_message([] { zel::timer t(zel::timer::multimedia); }), "timeBeginPeriod failed");
    EXPECT_EQ(zel::timer::multimedia_count(), 0);
    failing_begin() = false;
    { zel::timer t(zel::timer::multimedia); }
    EXPECT_EQ(trace(), (std::vector<std::string>{"timeBeginPeriod(1)", "timeEndPeriod(1)"}));

    platform::scoped_faults faults;
    platform::inject_fault("QueryPerformanceCounter", 5);
    EXPECT_EQ(zel::testing::error_message([] { zel::timer t(zel::timer::performance_counter); }),
              "QueryPerformanceCounter failed");
    zel::timer counter(zel::timer::performance_counter);
    platform::inject_fault("QueryPerformanceCounter", 5);
    EXPECT_THROW(counter.now_ms(), zel::exceptions::any_error);
}

TEST(TimerEx, IsOneDisabledRecorderWithoutADevice) {
    zel::d3d11::TimerEx& recorder = zel::d3d11::TimerEx::instance();
    EXPECT_EQ(&recorder, &zel::d3d11::TimerEx::instance());
    EXPECT_FALSE(recorder.enabled);
    EXPECT_EQ(recorder.device, nullptr);
}

}  // namespace
