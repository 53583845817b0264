// Camera properties: where the two groups come from, the defaults with and
// without a group, the frame's shadow range, and the ambient cube map.
#include "engine/zel/graphics/rendering/camera/camera_properties.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/decal_fixtures.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/dx/tests/texture_file_fixtures.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::value_node;
using float3 = math::vector<float, 3>;

class CameraProperties : public ::testing::Test, protected testing::camera_scene {
protected:
    // The camera item's parameters hold `camera_group` (none when null) under
    // "zel_camera_properties".
    std::unique_ptr<camera_properties> make(std::shared_ptr<parameter_node> camera_group) {
        auto parameters = camera_group ? tree.group({{"zel_camera_properties", camera_group}}) : tree.group({});
        give_item(*camera_node, parameters);
        return std::make_unique<camera_properties>(services, parameters, *camera_node);
    }
};

TEST_F(CameraProperties, WithoutAnyGroupTheDefaultsApplyAndTheBlackCubeIsLoaded) {
    const auto p = make(nullptr);
    EXPECT_FALSE(current_value(p->is_shadow_distance_limited()));
    EXPECT_EQ(current_value(p->min_shadow_distance()), 0.0f);
    EXPECT_EQ(current_value(p->max_shadow_distance()), 40.0f);
    EXPECT_FLOAT_EQ(current_value(p->csm_first_cascade_delimiter()), 0.15f);
    EXPECT_FLOAT_EQ(current_value(p->csm_second_cascade_delimiter()), 0.35f);
    EXPECT_EQ(current_value(p->ambient()), 0.0f);
    EXPECT_EQ(current_value(p->ambient_cubemap()), "images\\common\\black_cube.tga");
    EXPECT_FALSE(current_value(p->is_fog_enabled()));
    EXPECT_EQ(current_value(p->fog_color()), (float3{{0.05f, 0.25f, 1.0f}}));
    EXPECT_EQ(current_value(p->fog_distance()), 10000.0f);
    EXPECT_EQ(current_value(p->fog_far_clip()), 100.0f);
    EXPECT_FLOAT_EQ(current_value(p->fog_interpolation()), 0.1f);
    EXPECT_EQ(current_value(p->scattering_eccentrity()), 0.5f);
    EXPECT_EQ(current_value(p->shadow_color()), (float3{{0.0f, 0.0f, 0.0f}}));
    EXPECT_EQ(current_value(p->shadow_opacity()), 1.0f);
    EXPECT_FALSE(p->is_free_camera());
    EXPECT_TRUE(p->is_incident_radiance_texture_clipped_to_camera());
    EXPECT_EQ(p->shadow_near_distance(), 0.0f);
    EXPECT_EQ(p->shadow_far_distance(), 1.0f);

    // The project's own black cube, found through its description's name.
    ASSERT_NE(p->ambient_cube_texture(), nullptr);
    const texture_desc& cube = p->ambient_cube_texture()->description();
    EXPECT_TRUE(cube.cube);
    EXPECT_EQ(cube.array_size, 6);
    EXPECT_EQ(cube.format, DXGI_FORMAT_R8G8B8A8_UNORM);
}

TEST_F(CameraProperties, APresentGroupLacksOnlyTheUpperShadowLimitsDefault) {
    const auto p = make(tree.group({{"is_fog_enabled", value_node(true)}}));
    EXPECT_TRUE(current_value(p->is_fog_enabled()));
    EXPECT_EQ(current_value(p->max_shadow_distance()), 0.0f);
    EXPECT_EQ(current_value(p->min_shadow_distance()), 0.0f);
    EXPECT_EQ(current_value(p->fog_distance()), 10000.0f);
    EXPECT_EQ(current_value(p->scattering_eccentrity()), 0.5f);
    EXPECT_TRUE(p->is_incident_radiance_texture_clipped_to_camera());
    EXPECT_TRUE(p->ambient_cube_texture()->description().cube);
}

TEST_F(CameraProperties, TheShadowRangeFollowsTheLimitsAndTheClipRange) {
    struct range_case {
        const char* name;
        bool group;
        bool limited;
        float min, max;  // written only when not 0
        float near, far;
        float shadow_near, shadow_far;
        bool near_clamped, far_clamped;
    };
    const range_case cases[] = {
        {"limited inside the clip range", true, true, 5.0f, 50.0f, 0.1f, 1000.0f, 5.0f, 50.0f, true, true},
        // Min and max missing from a present group: both 0; the far end is
        // raised to near + 0.1.
        {"limited to nothing", true, true, 0.0f, 0.0f, 0.1f, 1000.0f, 0.1f, 0.2f, false, true},
        {"unlimited on a short clip range", false, false, 0.0f, 0.0f, 0.1f, 0.15f, 0.1f, 0.2f, false, false},
        // The unused default upper limit of 40 is not applied.
        {"unlimited", false, false, 0.0f, 0.0f, 1.0f, 500.0f, 1.0f, 500.0f, false, false},
        {"limits outside the clip range", true, true, 0.5f, 900.0f, 1.0f, 500.0f, 1.0f, 500.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<parameter_node> group;
        if (c.group) {
            group = tree.group({{"is_shadow_distance_limited", value_node(c.limited)}});
            if (c.min != 0.0f) group->set_child(symbols.get("min_shadow_distance"), value_node(c.min));
            if (c.max != 0.0f) group->set_child(symbols.get("max_shadow_distance"), value_node(c.max));
        }
        const auto p = make(group);
        p->update(0.0f, c.near, c.far);
        EXPECT_FLOAT_EQ(p->shadow_near_distance(), c.shadow_near);
        EXPECT_FLOAT_EQ(p->shadow_far_distance(), c.shadow_far);
        EXPECT_EQ(p->is_shadow_near_clamped(), c.near_clamped);
        EXPECT_EQ(p->is_shadow_far_clamped(), c.far_clamped);
    }
}

TEST_F(CameraProperties, KeysFollowTheScenesAnimation) {
    // max_shadow_distance grows by 10 a second.
    const auto p = make(tree.group({{"is_shadow_distance_limited", value_node(true)},
                                    {"max_shadow_distance",
                                     std::make_shared<parameter_node>(std::make_shared<testing::ramp_source>(10.0f))}}));
    p->update(2.0f, 0.1f, 1000.0f);
    EXPECT_FLOAT_EQ(p->shadow_far_distance(), 20.0f);
    p->update(3.0f, 0.1f, 1000.0f);
    EXPECT_FLOAT_EQ(p->shadow_far_distance(), 30.0f);
}

TEST_F(CameraProperties, EachGroupComesWholeFromTheNearestItemThatHasIt) {
    give_item(*root, tree.group({{"zel_camera_properties", tree.group({{"fog_distance", value_node(5.0f)},
                                                                       {"max_shadow_distance", value_node(7.0f)},
                                                                       {"is_free_camera", value_node(true)}})},
                                 {"zel_shadow_properties", tree.group({{"shadow_opacity", value_node(0.25f)}})}}));

    // Only the root has groups: a camera without parameters takes both.
    give_item(*camera_node, nullptr);
    const camera_properties inherited(services, nullptr, *camera_node);
    EXPECT_EQ(current_value(inherited.fog_distance()), 5.0f);
    EXPECT_EQ(current_value(inherited.max_shadow_distance()), 7.0f);
    EXPECT_TRUE(inherited.is_free_camera());
    EXPECT_EQ(current_value(inherited.shadow_opacity()), 0.25f);

    // The camera's own camera group wins whole: nothing of the root's camera
    // group is merged in; the shadow group still comes from the root.
    const auto own = make(tree.group({{"is_fog_enabled", value_node(true)}}));
    EXPECT_EQ(current_value(own->fog_distance()), 10000.0f);
    EXPECT_EQ(current_value(own->max_shadow_distance()), 0.0f);
    EXPECT_FALSE(own->is_free_camera());
    EXPECT_EQ(current_value(own->shadow_opacity()), 0.25f);
}

class CameraPropertiesCubeMaps : public ::testing::Test {
protected:
    CameraPropertiesCubeMaps() {
        namespace files = dx::testing::texture_files;
        files::dds_fields cube;
        cube.width = cube.height = 2;
        cube.caps2 = 0x200 | 0xFC00;
        const auto cube_bytes = files::dds_file(cube, files::numbered_bytes(2 * 2 * 4 * 6));
        files::dds_fields flat;
        const auto flat_bytes = files::dds_file(flat, files::numbered_bytes(4 * 4 * 4));
        content.write("env/sky.dds", std::string(cube_bytes.begin(), cube_bytes.end()));
        content.write("env/flat.dds", std::string(flat_bytes.begin(), flat_bytes.end()));
        describe("env/sky.zelasset", "sky.dds");
        describe("env/flat.zelasset", "flat.dds");
    }

    void describe(const std::string& name, const std::string& file) {
        content.write(name, "texture {\n texture_target {\n  format \"R8G8B8A8_UNORM\"\n  target_file_path \"" + file +
                                "\"\n }\n}\n");
    }

    std::unique_ptr<camera_properties> make(const std::string& cubemap) {
        auto parameters = scene->tree.group(
            {{"zel_camera_properties", scene->tree.group({{"ambient_cubemap", testing::value_node(cubemap)}})}});
        return std::make_unique<camera_properties>(scene->services, parameters, *scene->camera_node);
    }

    assets::testing::content_folder content;
    std::unique_ptr<testing::camera_scene> scene = std::make_unique<testing::camera_scene>(content.root().string());
};

TEST_F(CameraPropertiesCubeMaps, ADdsNameLoadsTheDescriptionBesideIt) {
    const auto p = make("env\\sky.dds");
    ASSERT_NE(p->ambient_cube_texture(), nullptr);
    EXPECT_EQ(p->ambient_cube_texture()->description().width, 2);
    EXPECT_TRUE(p->ambient_cube_texture()->description().cube);
}

TEST_F(CameraPropertiesCubeMaps, ATextureThatIsNoCubeMapIsRefusedWithItsName) {
    try {
        make("env/flat.tga");
        FAIL() << "a 2-D ambient map should be refused";
    } catch (const exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "Environment ambient cubemap must be a cubemap texture! env/flat.zelasset");
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
