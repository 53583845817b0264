#include "engine/zel/ui/debug_ui.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"

namespace {

using zel::ui::debug_ui;
using zel::ui::debug_window_registration;

std::vector<std::string> names(const std::vector<debug_ui::window_entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

// Installs a registry for one test and leaves none installed afterwards.
class DebugUi : public ::testing::Test {
protected:
    void SetUp() override { debug_ui::install(&registry); }
    void TearDown() override { debug_ui::install(nullptr); }
    debug_ui registry;
};

TEST_F(DebugUi, GroupsHaveTheirMenuNames) {
    EXPECT_STREQ(debug_ui::group_name(0), "Debug Tools");
    EXPECT_STREQ(debug_ui::group_name(1), "Info screens");
    EXPECT_THROW(debug_ui::group_name(2), zel::exceptions::any_error);
}

TEST_F(DebugUi, WindowsRegisterIntoTheirGroupsClosedAndInOrder) {
    int scene_draws = 0;
    registry.add_window([&] { ++scene_draws; }, "Scene", 1);
    registry.add_window([] {}, "TAA", 0);
    registry.add_window([] {}, "Camera", 1);
    registry.add_window([] {}, "Reflections > Accumulation", 0);

    EXPECT_EQ(names(registry.windows(0)), (std::vector<std::string>{"TAA", "Reflections > Accumulation"}));
    const auto info = registry.windows(1);
    EXPECT_EQ(names(info), (std::vector<std::string>{"Scene", "Camera"}));
    for (const auto& e : info) {
        EXPECT_EQ(e.group, 1);
        EXPECT_FALSE(e.open);
        EXPECT_TRUE(e.secondary_text.empty());
        EXPECT_NE(e.id, 0u);
    }
    info[0].draw();
    EXPECT_EQ(scene_draws, 1);
}

TEST_F(DebugUi, WindowsUnregisterById) {
    const auto a = registry.add_window([] {}, "A", 0);
    const auto b = registry.add_window([] {}, "B", 0);
    const auto c = registry.add_window([] {}, "C", 1);
    EXPECT_NE(a, b);
    registry.remove_window(a);
    registry.remove_window(a);       // already gone
    registry.remove_window(c + 100);  // never registered
    EXPECT_EQ(names(registry.windows(0)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(names(registry.windows(1)), (std::vector<std::string>{"C"}));
}

TEST_F(DebugUi, GroupOutsideTheTwoMenusIsRefused) {
    EXPECT_THROW(registry.add_window([] {}, "X", 2), zel::exceptions::any_error);
    EXPECT_THROW(registry.add_window([] {}, "X", -1), zel::exceptions::any_error);
    EXPECT_TRUE(registry.windows(0).empty());
    EXPECT_TRUE(registry.windows(1).empty());
}

TEST_F(DebugUi, RegistrationLastsAsLongAsItsOwner) {
    {
        debug_window_registration scene([] {}, "Scene", 1);
        EXPECT_TRUE(scene.registered());
        debug_window_registration taa([] {}, "TAA", 0);
        EXPECT_EQ(names(registry.windows(1)), (std::vector<std::string>{"Scene"}));
        EXPECT_EQ(names(registry.windows(0)), (std::vector<std::string>{"TAA"}));
        taa.reset();
        EXPECT_TRUE(registry.windows(0).empty());
    }
    EXPECT_TRUE(registry.windows(1).empty());
}

TEST_F(DebugUi, SameIssueKeyCountsOccurrences) {
    debug_ui::issue out_of_memory{"Out of constant buffer memory", "allocate", 42, "gpu_stream.cpp", "", 0};
    const auto key = debug_ui::issue_key::make(42, "engine/zel/graphics/gpu_stream.cpp");
    EXPECT_EQ(key.text, "42 : engine/zel/graphics/gpu_stream.cpp");
    EXPECT_EQ(key.hash, 0xbb9256097ac49ce6ull);  // 64-bit FNV-1 of the text

    for (int i = 0; i < 3; ++i) registry.report_issue(out_of_memory, key);
    debug_ui::issue other{"Other", "f", 7, "a.cpp", "extra", 0};
    zel::ui::report_debug_issue(other, debug_ui::issue_key::make(7, "a.cpp"));

    const auto issues = registry.issues();
    ASSERT_EQ(issues.size(), 2u);
    const auto& first = issues.at(key.hash);
    EXPECT_EQ(first.key_text, key.text);
    EXPECT_EQ(first.details.message, "Out of constant buffer memory");
    EXPECT_EQ(first.details.occurrence_count, 3u);
    EXPECT_EQ(issues.at(debug_ui::issue_key::make(7, "a.cpp").hash).details.occurrence_count, 1u);
}

TEST(DebugUiAbsent, RegistrationAndReportsDoNothingWithoutARegistry) {
    ASSERT_EQ(debug_ui::instance(), nullptr);
    debug_window_registration scene([] {}, "Scene", 1);
    EXPECT_FALSE(scene.registered());
    zel::ui::report_debug_issue({"m", "f", 1, "x.cpp", "", 0}, debug_ui::issue_key::make(1, "x.cpp"));
}

TEST(DebugUiAbsent, RegistryGoneBeforeItsWindowsIsHarmless) {
    auto registry = std::make_unique<debug_ui>();
    debug_ui::install(registry.get());
    debug_window_registration scene([] {}, "Scene", 1);
    EXPECT_TRUE(scene.registered());
    registry.reset();  // uninstalls itself
    EXPECT_EQ(debug_ui::instance(), nullptr);
    scene.reset();
    EXPECT_FALSE(scene.registered());
}

}  // namespace
