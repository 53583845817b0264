// The camera builder: which items become cameras, how the pan-and-scan
// values reach the camera group, the order missing keys are reported in, and
// that the camera follows the group's nodes.
#include "engine/zel/graphics/assets/scene_builders/camera_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/camera/camera.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"
// After the device fixture, whose ::platform names this record would hide.
#include "engine/zel/graphics/platform.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::testing::value_node;

class CameraBuilder : public ::testing::Test, protected rendering::testing::camera_scene {
protected:
    CameraBuilder() { give_item(*camera_node, nullptr); }

    // Every camera key: a vertical 60° perspective from 0.5 to 100.
    std::shared_ptr<parameter_node> camera_group() const {
        return tree.group({{"projection_type", value_node(1)},
                           {"near_clip_distance", value_node(0.5f)},
                           {"far_clip_distance", value_node(100.0f)},
                           {"orthographic_height", value_node(10.0f)},
                           {"field_of_view_type", value_node(0)},
                           {"field_of_view_angle", value_node(1.0471976f)}});
    }

    std::shared_ptr<rendering::camera> build(const std::shared_ptr<parameter_node>& parameters) {
        return builder.try_build(*camera_node, parameters, *camera_node->item()->frame);
    }

    // The key named by the parameter_not_found that building throws; empty
    // when it builds.
    std::string missing_key(const std::shared_ptr<parameter_node>& parameters) {
        try {
            build(parameters);
            return "";
        } catch (const parameter_not_found& e) {
            return e.message();
        }
    }

    float value_of(const std::shared_ptr<parameter_node>& group, const char* name) {
        const auto node = tree.child(group, name);
        return std::dynamic_pointer_cast<parameter_source<float>>(node->source())->value();
    }

    texture_2d_asset_loader textures{loader.options().parameters(), services};
    camera_builder builder{services, textures};
};

TEST_F(CameraBuilder, AnItemWithoutACameraGroupGetsNothingAndKeepsItsParameters) {
    const auto pan_scan = tree.group({{"pan_x", value_node(0.5f)}});
    const auto parameters = tree.group({{"zel_pan_scan", pan_scan}, {"other", value_node(1.0f)}});
    EXPECT_EQ(build(parameters), nullptr);
    EXPECT_EQ(parameters->children().size(), 2u);
    EXPECT_EQ(pan_scan->children().size(), 1u);
    EXPECT_EQ(build(nullptr), nullptr);
}

TEST_F(CameraBuilder, MissingCameraKeysAreReportedInLookupOrder) {
    // Keys are added one at a time in the order the builder looks them up;
    // each step reports the next one. The pan-and-scan keys are always
    // there: without their group the builder writes them.
    const std::vector<std::pair<const char*, std::shared_ptr<parameter_node>>> keys = {
        {"field_of_view_angle", value_node(1.0f)}, {"field_of_view_type", value_node(0)},
        {"orthographic_height", value_node(10.0f)}, {"far_clip_distance", value_node(100.0f)},
        {"near_clip_distance", value_node(0.5f)},  {"projection_type", value_node(1)},
    };
    const auto group = tree.group({});
    const auto parameters = tree.group({{"camera", group}});
    for (const auto& [name, node] : keys) {
        EXPECT_EQ(missing_key(parameters), std::string("Parameter \"") + name + "\" not found.");
        group->set_child(symbols.get(name), node);
    }
    EXPECT_EQ(missing_key(parameters), "");
}

TEST_F(CameraBuilder, APanScanGroupMustHoldAllThreeKeys) {
    struct pan_scan_case {
        std::vector<const char*> present;
        const char* missing;
    };
    const pan_scan_case cases[] = {
        {{}, "pan_x"}, {{"pan_x"}, "pan_y"}, {{"pan_x", "pan_y"}, "overscan"}, {{"pan_y", "overscan"}, "pan_x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const auto pan_scan = tree.group({});
        for (const char* name : c.present) pan_scan->set_child(symbols.get(name), value_node(0.0f));
        EXPECT_EQ(missing_key(tree.group({{"camera", camera_group()}, {"zel_pan_scan", pan_scan}})),
                  std::string("Parameter \"") + c.missing + "\" not found.");
    }
}

TEST_F(CameraBuilder, WithoutAPanScanGroupTheCameraIsUnpannedWhateverItsGroupHeld) {
    const auto group = camera_group();
    group->set_child(symbols.get("pan_x"), value_node(0.7f));
    group->set_child(symbols.get("overscan"), value_node(3.0f));
    const auto cam = build(tree.group({{"camera", group}}));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(value_of(group, "pan_x"), 0.0f);
    EXPECT_EQ(value_of(group, "pan_y"), 0.0f);
    EXPECT_EQ(value_of(group, "overscan"), 1.0f);
    cam->update({0.0f, 0.0f, 1920, 1080, 0});
    EXPECT_EQ(cam->pan_scan_matrix(), math::matrix4::identity());
}

TEST_F(CameraBuilder, APanScanGroupsNodesBecomeTheCamerasAndDriveTheProjection) {
    const auto pan_scan = tree.group(
        {{"pan_x", value_node(0.5f)}, {"pan_y", value_node(0.0f)}, {"overscan", value_node(2.0f)}});
    const auto group = camera_group();
    const auto cam = build(tree.group({{"camera", group}, {"zel_pan_scan", pan_scan}}));
    ASSERT_NE(cam, nullptr);
    for (const char* name : {"pan_x", "pan_y", "overscan"}) EXPECT_EQ(tree.child(group, name), tree.child(pan_scan, name));
    cam->update({0.0f, 0.0f, 1920, 1080, 0});
    const math::matrix4& p = cam->pan_scan_matrix();
    EXPECT_EQ(p[0][0], 2.0f);
    EXPECT_EQ(p[0][3], 1.0f);
    EXPECT_EQ(p[1][1], 2.0f);
}

TEST_F(CameraBuilder, TheCameraFollowsTheGroupsNodesAndStartsAtOneByOne) {
    const auto group = camera_group();
    const auto cam = build(tree.group({{"camera", group}}));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->target_size(), (math::vector<float, 2>{{1.0f, 1.0f}}));
    cam->update({0.0f, 0.0f, 1920, 1080, 0});
    EXPECT_EQ(cam->near_clip_distance(), 0.5f);
    EXPECT_NEAR(cam->projection_scale(), 1.0f / std::tan(1.0471976f / 2.0f), 1e-5f);

    // The nodes' sources, not their values, were bound: a new near value
    // shows in the next update.
    std::dynamic_pointer_cast<basic_parameter_source<float>>(tree.child(group, "near_clip_distance")->source())
        ->set_value(2.0f);
    cam->update({0.1f, 0.0f, 1920, 1080, 1});
    EXPECT_EQ(cam->near_clip_distance(), 2.0f);
    EXPECT_EQ(cam->camera_properties()->shadow_near_distance(), 2.0f);
}

TEST_F(CameraBuilder, ThePlatformRecordChoosesTheClipDepthRange) {
    // No record: zero to one, as the Direct3D programs register it.
    const auto zero_to_one = build(tree.group({{"camera", camera_group()}}));
    graphics::platform other_api{false};
    services.add(&other_api);
    camera_builder other_builder(services, textures);
    const auto minus_one_to_one =
        other_builder.try_build(*camera_node, tree.group({{"camera", camera_group()}}), *camera_node->item()->frame);
    zero_to_one->update({0.0f, 0.0f, 640, 480, 0});
    minus_one_to_one->update({0.0f, 0.0f, 640, 480, 0});
    // Reversed zero-to-one depth: -f/(n - f) - 1 = n/(f - n).
    EXPECT_NEAR(zero_to_one->no_jitter_view_to_view_clip_matrix()[2][2], 0.5f / 99.5f, 1e-6f);
    EXPECT_NEAR(minus_one_to_one->no_jitter_view_to_view_clip_matrix()[2][2], 1.0f / 99.5f, 1e-6f);
}

}  // namespace
}  // namespace zel::graphics::assets
