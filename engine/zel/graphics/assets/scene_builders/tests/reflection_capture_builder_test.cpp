// Capture records from capture items, and the held renderer replaced only
// when every item is sound.
#include "engine/zel/graphics/assets/scene_builders/reflection_capture_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::testing::value_node;

// Records what the scene would build its environment reflection from.
struct recording_holder : environment_reflection_holder {
    void replace(zel::globals&, std::vector<reflection_capture_record> records) override {
        ++replacements;
        held = std::move(records);
    }
    int replacements = 0;
    std::vector<reflection_capture_record> held;
};

class ReflectionCaptureBuilder : public ::testing::Test {
protected:
    std::unique_ptr<rendering::item> capture(int resolution, float radius = 5.0f, bool is_box = false) {
        auto settings = tree.group({{"resolution", value_node(resolution)}});
        auto parameters = tree.group({{"zel_reflection_cube_settings", settings},
                                      {"zel_reflection_radius", value_node(radius)},
                                      {"zel_reflection_is_box", value_node(is_box)}});
        return make(parameters);
    }
    std::unique_ptr<rendering::item> make(std::shared_ptr<parameter_node> parameters) {
        return std::make_unique<rendering::item>(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                                 std::vector<std::shared_ptr<rendering::decal>>{},
                                                 std::move(parameters));
    }
    std::string failure(const std::vector<rendering::item*>& items) {
        try {
            builder.build(items, holder);
            return "";
        } catch (const parameter_not_found& e) {
            return e.what();
        } catch (const exceptions::any_error& e) {
            return e.what();
        }
    }

    zel::globals services;
    symbol_table symbols;
    rendering::testing::tree_writer tree{symbols};
    reflection_capture_builder builder{services, symbols};
    recording_holder holder;
};

TEST_F(ReflectionCaptureBuilder, ResolutionIsTwoToThePowerOfTheSetting) {
    for (const auto& [exponent, resolution] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 4}, {7, 128}, {8, 256}, {30, 1 << 30}}) {
        auto item = capture(exponent);
        ASSERT_EQ(builder.make_records({item.get()}).at(0).resolution, resolution) << exponent;
    }
}

TEST_F(ReflectionCaptureBuilder, ResolutionOutsideZeroToThirtyIsRefused) {
    for (const int exponent : {31, 40, -1}) {
        auto item = capture(exponent);
        EXPECT_NE(failure({item.get()}).find("outside 0 to 30"), std::string::npos) << exponent;
        EXPECT_EQ(holder.replacements, 0);
    }
}

TEST_F(ReflectionCaptureBuilder, RecordsFollowTheListOrder) {
    auto first = capture(3, 2.5f, true);
    auto second = capture(4, 7.0f, false);
    builder.build({first.get(), second.get()}, holder);
    ASSERT_EQ(holder.replacements, 1);
    ASSERT_EQ(holder.held.size(), 2u);
    EXPECT_EQ(holder.held[0].item, first.get());
    EXPECT_EQ(holder.held[0].index, 0u);
    EXPECT_TRUE(holder.held[0].is_box);
    EXPECT_FLOAT_EQ(holder.held[0].radius, 2.5f);
    EXPECT_EQ(holder.held[0].settings, first->parameters->find(symbols.get("zel_reflection_cube_settings")).get());
    EXPECT_EQ(holder.held[1].item, second.get());
    EXPECT_EQ(holder.held[1].index, 1u);
    EXPECT_FALSE(holder.held[1].is_box);
    EXPECT_EQ(holder.held[1].resolution, 16);
}

TEST_F(ReflectionCaptureBuilder, NoCapturesStillBuildsTheRenderer) {
    builder.build({}, holder);
    EXPECT_EQ(holder.replacements, 1);
    EXPECT_TRUE(holder.held.empty());
}

TEST_F(ReflectionCaptureBuilder, FaultsLeaveTheHeldRenderer) {
    auto good = capture(2);
    auto old_style = make(tree.group({{"resolution", value_node(2)},
                                      {"zel_reflection_radius", value_node(1.0f)},
                                      {"zel_reflection_is_box", value_node(false)}}));
    auto no_radius = make(tree.group({{"zel_reflection_cube_settings", tree.group({{"resolution", value_node(1)}})},
                                      {"zel_reflection_is_box", value_node(false)}}));
    auto no_box = make(tree.group({{"zel_reflection_cube_settings", tree.group({{"resolution", value_node(1)}})},
                                   {"zel_reflection_radius", value_node(1.0f)}}));
    auto no_resolution = make(tree.group({{"zel_reflection_cube_settings", tree.group({})},
                                          {"zel_reflection_radius", value_node(1.0f)},
                                          {"zel_reflection_is_box", value_node(false)}}));
    const std::vector<std::pair<rendering::item*, std::string>> cases{
        {old_style.get(), "Incorrect (old) reflection capture parameters!"},
        {no_radius.get(), "\"zel_reflection_radius\""},
        {no_box.get(), "\"zel_reflection_is_box\""},
        {no_resolution.get(), "\"resolution\""}};
    for (const auto& [item, expected] : cases) {
        EXPECT_NE(failure({good.get(), item}).find(expected), std::string::npos) << expected;
        EXPECT_EQ(holder.replacements, 0);
    }
}

}  // namespace
}  // namespace zel::graphics::assets
