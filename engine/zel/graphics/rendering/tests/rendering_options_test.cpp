#include "engine/zel/graphics/rendering/rendering_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"

namespace {

using zel::graphics::rendering::rendering_options;
using zel::graphics::rendering::resolution;

// Switch values after reset, by index.
std::vector<bool> default_switch_values() {
    std::vector<bool> v(rendering_options::switch_count, false);
    for (std::size_t i : {0, 1, 2, 3, 4, 9, 10, 11, 17, 22, 28, 36, 39, 40, 41, 42, 43}) v[i] = true;
    return v;
}

std::vector<bool> switch_values(const rendering_options& o) {
    std::vector<bool> v;
    for (std::size_t i = 0; i < rendering_options::switch_count; ++i) v.push_back(o.get_switch(i));
    return v;
}

// Every call of every switch's observers, as (index, value).
struct switch_log {
    explicit switch_log(rendering_options& o) {
        for (std::size_t i = 0; i < rendering_options::switch_count; ++i)
            o.add_switch_observer(i, [this, i](bool value) { calls.emplace_back(i, value); });
    }
    std::vector<std::pair<std::size_t, bool>> calls;
};

TEST(RenderingOptions, ConstructionGivesTheRunDefaults) {
    const rendering_options o;
    EXPECT_EQ(o.render_resolution, (resolution{1920, 1080}));
    EXPECT_EQ(o.output_resolution, (resolution{1920, 1080}));
    EXPECT_EQ(switch_values(o), default_switch_values());
    for (std::size_t i = 0; i < rendering_options::switch_count; ++i) EXPECT_FALSE(o.is_locked(i)) << i;
    EXPECT_EQ(o.texture_filtering, 1);
    EXPECT_EQ(o.max_anisotropy, 2);
    EXPECT_EQ(o.ao_step_count, 3);
    EXPECT_EQ(o.taa_sample_count, 16);
    EXPECT_EQ(o.dlss_mode, 2);
    EXPECT_EQ(o.renderer_value_19, 3);
    EXPECT_EQ(o.max_reflection_sample_count, 1);
    EXPECT_EQ(o.reflection_filtering_quality, 5);
    EXPECT_EQ(o.reflection_technique, 0);
    EXPECT_TRUE(o.async_compute_enabled);
    EXPECT_TRUE(o.deferred_rendering);
    EXPECT_TRUE(o.bloom_enabled);
    EXPECT_FALSE(o.renderer_flag_11);
    ASSERT_NE(o.renderer_record, nullptr);
    EXPECT_EQ(*o.renderer_record, (std::array<std::int32_t, 5>{0, 0, 1, 0, 0}));
}

TEST(RenderingOptions, ResetRestoresDefaultsButKeepsTunedValuesAndTellsTheListedSwitches) {
    rendering_options o;
    o.force_switch_off(2);
    o.set_switch(19, true);
    o.set_switch(33, true);
    o.wireframe = true;
    o.render_resolution = {640, 480};
    o.mip_bias = 2.0f;
    o.ao_step_count = 9;
    o.max_reflection_sample_count = 4;
    o.taa_sample_count = 5;       // kept
    o.dlss_mode = 3;              // kept
    o.renderer_value_12 = 7;      // kept
    o.renderer_flags_7[3] = true; // kept
    o.renderer_value_33 = 1.0f;   // not touched by reset
    o.deferred_rendering = false; // not touched by reset

    switch_log log(o);
    o.reset();

    EXPECT_EQ(switch_values(o), default_switch_values());
    EXPECT_FALSE(o.is_locked(2));
    EXPECT_FALSE(o.wireframe);
    EXPECT_EQ(o.render_resolution, (resolution{1920, 1080}));
    EXPECT_EQ(o.mip_bias, 0.0f);
    EXPECT_EQ(o.ao_step_count, 3);
    EXPECT_EQ(o.max_reflection_sample_count, 1);
    EXPECT_EQ(o.taa_sample_count, 5);
    EXPECT_EQ(o.dlss_mode, 3);
    EXPECT_EQ(o.renderer_value_12, 7);
    EXPECT_TRUE(o.renderer_flags_7[3]);
    EXPECT_EQ(o.renderer_value_33, 1.0f);
    EXPECT_FALSE(o.deferred_rendering);

    // Listed switches are announced with their new value, in index order;
    // the unlisted ones (19, 33, ...) are cleared silently.
    std::vector<std::pair<std::size_t, bool>> expected;
    const auto defaults = default_switch_values();
    for (std::size_t i = 0; i < rendering_options::switch_count; ++i) {
        const bool unlisted = i == 19 || i == 21 || (i >= 29 && i <= 31) || i == 33 || i == 37 || i == 38;
        if (!unlisted) expected.emplace_back(i, defaults[i]);
    }
    EXPECT_EQ(log.calls, expected);
}

TEST(RenderingOptions, SwitchChangesReachObserversUnlessLocked) {
    rendering_options o;
    std::vector<std::pair<int, bool>> calls;
    o.add_switch_observer(35, [&](bool v) { calls.emplace_back(1, v); });
    o.add_switch_observer(35, [&](bool v) { calls.emplace_back(2, v); });

    o.set_switch(35, true);
    EXPECT_TRUE(o.get_switch(35));
    o.set_switch(35, true);  // every set is announced, changed or not
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {1, true}, {2, true}}));

    calls.clear();
    o.force_switch_off(35);
    EXPECT_FALSE(o.get_switch(35));
    EXPECT_TRUE(o.is_locked(35));
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));

    calls.clear();
    o.set_switch(35, true);
    EXPECT_FALSE(o.get_switch(35));
    EXPECT_TRUE(calls.empty());
}

// An observer that subscribes further observers while being told (the
// address sanitizer saw the list move under the running observer).
TEST(RenderingOptions, AnObserverMayAddObserversWhileBeingTold) {
    rendering_options o;
    int added_calls = 0;
    std::string captured(64, 'x');  // state that a moved observer would lose
    o.add_switch_observer(20, [&, captured](bool) {
        for (int i = 0; i < 16; ++i) o.add_switch_observer(20, [&](bool) { ++added_calls; });
        EXPECT_EQ(captured, std::string(64, 'x'));
    });
    o.set_switch(20, true);
    EXPECT_EQ(added_calls, 0);  // told from the next change on
    o.set_switch(20, false);
    EXPECT_EQ(added_calls, 16);
}

TEST(RenderingOptions, SwitchIndexOutOfRangeIsAnError) {
    rendering_options o;
    EXPECT_THROW(o.set_switch(45, true), zel::exceptions::any_error);
    EXPECT_THROW(o.force_switch_off(100), zel::exceptions::any_error);
    EXPECT_THROW(o.get_switch(45), zel::exceptions::any_error);
    EXPECT_THROW(o.add_switch_observer(45, [](bool) {}), zel::exceptions::any_error);
}

struct fit_case {
    resolution reference, target, expected;
};

class FitResolution : public ::testing::TestWithParam<fit_case> {};

TEST_P(FitResolution, GivesTheLargestSizeOfTheReferenceAspectInsideTheTarget) {
    rendering_options o;
    o.fit_resolution(GetParam().reference, GetParam().target);
    EXPECT_EQ(o.render_resolution, GetParam().expected);
    EXPECT_EQ(o.output_resolution, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitResolution,
    ::testing::Values(fit_case{{1920, 1080}, {1000, 1000}, {1000, 563}},
                      fit_case{{1920, 1080}, {1000, 500}, {889, 500}},
                      fit_case{{1920, 1080}, {1280, 720}, {1280, 720}},
                      fit_case{{1024, 768}, {1920, 1080}, {1440, 1080}},
                      fit_case{{1920, 1080}, {1920, 1080}, {1920, 1080}},
                      // Sizes without an area pass the target on unchanged
                      // instead of dividing by zero.
                      fit_case{{0, 0}, {800, 600}, {800, 600}},
                      fit_case{{1920, 0}, {800, 600}, {800, 600}},
                      fit_case{{1920, 1080}, {-5, 600}, {-5, 600}},
                      // Large sizes do not overflow the aspect products.
                      fit_case{{2147483647, 2}, {2147483647, 2}, {2147483647, 2}},
                      fit_case{{1, 1000}, {2000000000, 5}, {0, 5}}));

}  // namespace
