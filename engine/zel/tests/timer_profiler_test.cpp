#include <gtest/gtest.h>

#include <thread>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/profiler.hpp"
#include "engine/zel/timer.hpp"
#include "platform/machine/faults.hpp"

namespace {

TEST(Timer, PerformanceCounterMeasuresMilliseconds) {
    zel::timer t;
    const double start = t.now_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double elapsed = t.now_ms() - start;
    EXPECT_GE(elapsed, 19.0);
    EXPECT_LT(elapsed, 5000.0);
}

TEST(Timer, OtherClocksReadMilliseconds) {
    zel::timer system(zel::timer::system_time);
    // 100-ns units since 1601 in milliseconds: after 2020 this is above 1.3e13.
    EXPECT_GT(system.now_ms(), 1.3e13);
    zel::timer multimedia(zel::timer::multimedia);
    EXPECT_GE(multimedia.now_ms(), 0.0);
}

TEST(Timer, FrequencyIsReadOnceAndCounterFailuresAreReported) {
    zel::timer first;
    platform::scoped_faults faults;
    platform::inject_fault("QueryPerformanceFrequency", 1, -1);
    zel::timer second;  // does not read the frequency again
    EXPECT_GT(second.now_ms(), 0.0);

    platform::inject_fault("QueryPerformanceCounter", 1);
    try {
        second.now_ms();
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "QueryPerformanceCounter failed");
    }
}

struct recording_profiler : zel::profiler {
    explicit recording_profiler(int k, std::string name = {}) : k(k), name(std::move(name)) {}
    int kind() const override { return k; }
    void event(void*, unsigned id, const char*, const char*, int, const char*) override { log.push_back("event" + std::to_string(id)); }
    void begin_event(void*, unsigned id, const char*, const char*, int, const char*) override {
        log.push_back("begin" + std::to_string(id));
    }
    void end_event(void*, unsigned id, const char*, const char*, int, const char*) override {
        log.push_back("end" + std::to_string(id));
    }
    std::string report() override { return name + "-report;"; }
    std::string kind_report() override { return name + "-kind;"; }
    void set_value(std::uint64_t v) override { log.push_back("value" + std::to_string(v)); }
    void update() override { log.push_back("update"); }
    void reset() override { log.push_back("reset"); }
    void set_flag(bool f) override { log.push_back(f ? "flag1" : "flag0"); }
    int k;
    std::string name;
    std::vector<std::string> log;
};

TEST(Profiler, FindMatchesTheKind) {
    recording_profiler p(3);
    EXPECT_EQ(p.find(3), &p);
    EXPECT_EQ(p.find(2), nullptr);
    zel::dummy_profiler d;
    EXPECT_EQ(d.find(0), &d);
    EXPECT_EQ(d.report(), "");
}

TEST(ProfilerCollection, FindsByKindAndForwardsToMembersInOrder) {
    zel::profiler_collection c;
    EXPECT_EQ(c.find(0), nullptr);
    EXPECT_EQ(c.find(5), nullptr);
    EXPECT_EQ(c.report(), "");
    EXPECT_EQ(c.kind_report(), "");

    auto owned = std::make_unique<recording_profiler>(2, "two");
    auto* two = owned.get();
    c.set_kind(2, std::move(owned));
    c.set_kind(0, std::make_unique<recording_profiler>(0, "zero"));
    EXPECT_EQ(c.find(2), two);

    recording_profiler a(1, "a"), b(1, "b");
    c.add_member(&a);
    c.add_member(&b);
    c.begin_event(nullptr, 7, "profiler_event::x", __FILE__, __LINE__, __func__);
    c.end_event(nullptr, 7, "profiler_event::x", __FILE__, __LINE__, __func__);
    c.update();
    c.set_flag(true);
    c.reset();
    c.set_value(9);
    EXPECT_EQ(a.log, (std::vector<std::string>{"begin7", "end7", "update", "flag1"}));
    EXPECT_EQ(b.log, a.log);
    EXPECT_EQ(two->log, std::vector<std::string>{"value9"});
    EXPECT_EQ(c.report(), "a-report;b-report;");
    EXPECT_EQ(c.kind_report(), "zero-kind;two-kind;");
}

TEST(ScopedProfilerEvent, ClosesItsEventUnlessDeactivated) {
    recording_profiler p(0);
    { zel::scoped_profiler_event e(&p, nullptr, 1, "one", __FILE__, __LINE__, __func__); }
    {
        zel::scoped_profiler_event e(&p, nullptr, 2, "two", __FILE__, __LINE__, __func__);
        e.deactivate();
    }
    try {
        zel::scoped_profiler_event e(&p, nullptr, 3, "three", __FILE__, __LINE__, __func__);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(p.log, (std::vector<std::string>{"begin1", "end1", "begin2", "begin3", "end3"}));
}

}  // namespace
