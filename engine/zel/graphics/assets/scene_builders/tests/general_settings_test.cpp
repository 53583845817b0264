// Reading the scene's settings items and applying the scene's feature
// switches to the rendering options.
#include "engine/zel/graphics/assets/scene_builders/general_settings.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/scene_builders/tests/scene_item_fixtures.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/scenestore/scene_writer.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/scenestore/tests/scene_bytes.hpp"

namespace zel::graphics::assets {
namespace {

using testing::add;
using testing::constant_parameter;
using testing::make_item;

// A root, a full general-settings item and a full cluster-culling item, not
// yet placed under the root.
struct settings_scene {
    settings_scene() {
        scene.root = make_item("root");
        settings = make_item("zel_general_settings");
        add(settings->parameters, constant_parameter<int>("abuffer_layer_count", 2));
        add(settings->parameters, constant_parameter<bool>("enable_shadowed_directional_light_support", false));
        add(settings->parameters, constant_parameter<std::string>("directional_light_shadow_map_size", "3"));
        clusters = make_item("zel_cluster_culling_parameters");
        add(clusters->parameters, constant_parameter<int>("radius_x", 7));
        add(clusters->parameters, constant_parameter<int>("radius_y", 8));
        add(clusters->parameters, constant_parameter<int>("radius_z", 9));
    }

    void set(const std::string& name, int value) {
        settings->parameters.find(name)->get()->set_source(
            std::make_shared<scenestore::constant_value_source<int>>(value));
    }
    void set_text(const std::string& name, const std::string& value) {
        settings->parameters.find(name)->get()->set_source(
            std::make_shared<scenestore::constant_value_source<std::string>>(value));
    }

    scenestore::scene scene;
    std::shared_ptr<scenestore::item> settings, clusters;
};

class GeneralSettings : public ::testing::Test, protected settings_scene {};

TEST_F(GeneralSettings, NoSettingsItemKeepsTheDefaultsButReadsTheClusterRadii) {
    scene.root->add_child(clusters);
    const auto read = read_general_settings(scene);
    EXPECT_EQ(read.abuffer_layer_count, 3);
    EXPECT_EQ(read.uses_defaults, 1);
    EXPECT_EQ(read.enable_shadowed_directional_light_support, 1);
    EXPECT_EQ(read.directional_light_shadow_map_size, 1024);
    EXPECT_EQ(read.cluster_radius_x, 7);
    EXPECT_EQ(read.cluster_radius_y, 8);
    EXPECT_EQ(read.cluster_radius_z, 9);

    rendering::rendering_options options;
    std::vector<bool> before;
    for (std::size_t i = 0; i < rendering::rendering_options::switch_count; ++i) before.push_back(options.get_switch(i));
    apply_scene_feature_switches(scene, options);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(options.get_switch(i), before[i]) << i;
}

TEST_F(GeneralSettings, SettingsItemIsFoundDeepInTheTreeAndClearsUsesDefaults) {
    auto group = make_item("group");
    scene.root->add_child(group);
    group->add_child(settings);
    const auto read = read_general_settings(scene);
    EXPECT_EQ(read.uses_defaults, 0);
    EXPECT_EQ(read.abuffer_layer_count, 2);
    EXPECT_EQ(read.enable_shadowed_directional_light_support, 0);
    EXPECT_EQ(read.directional_light_shadow_map_size, 2048);
    EXPECT_EQ(read.cluster_radius_x, 100);
    EXPECT_EQ(read.cluster_radius_y, 45);
}

TEST_F(GeneralSettings, SettingsSurviveTheSceneStoreFile) {
    scene.root->add_child(settings);
    scene.root->add_child(clusters);
    add(settings->parameters, constant_parameter<bool>("rendering_features_enable_ssr", false));
    zel::memory_output_stream out;
    scenestore::write_scene(out, scene);
    const auto read_back = scenestore::testing::scene_read()(out.bytes());
    const auto read = read_general_settings(*read_back);
    EXPECT_EQ(read.uses_defaults, 0);
    EXPECT_EQ(read.abuffer_layer_count, 2);
    EXPECT_EQ(read.directional_light_shadow_map_size, 2048);
    EXPECT_EQ(read.cluster_radius_z, 9);
    rendering::rendering_options options;
    options.set_switch(1, true);
    apply_scene_feature_switches(*read_back, options);
    EXPECT_FALSE(options.get_switch(1));
}

TEST_F(GeneralSettings, AbufferLayerCountIsCappedAtFour) {
    scene.root->add_child(settings);
    for (const auto& [given, expected] : std::vector<std::pair<int, int>>{{7, 4}, {2, 2}, {4, 4}, {0, 0}}) {
        set("abuffer_layer_count", given);
        EXPECT_EQ(read_general_settings(scene).abuffer_layer_count, expected) << given;
    }
}

TEST_F(GeneralSettings, ShadowMapSizeText) {
    scene.root->add_child(settings);
    const std::vector<std::pair<std::string, int>> cases{{"1", 512},  {"2", 1024}, {"3", 2048}, {"4", 4096},
                                                         {"0", 4096}, {"5", 4096}, {" 2", 1024}, {"2x", 1024},
                                                         {"-1", 4096}};
    for (const auto& [text, size] : cases) {
        set_text("directional_light_shadow_map_size", text);
        EXPECT_EQ(read_general_settings(scene).directional_light_shadow_map_size, size) << '"' << text << '"';
    }
    set_text("directional_light_shadow_map_size", "x2");
    EXPECT_THROW(read_general_settings(scene), std::invalid_argument);
    set_text("directional_light_shadow_map_size", "99999999999");
    EXPECT_THROW(read_general_settings(scene), std::out_of_range);
}

TEST_F(GeneralSettings, MissingParameterFailsNamingIt) {
    const std::vector<std::pair<std::shared_ptr<scenestore::item>*, std::string>> cases{
        {&settings, "abuffer_layer_count"},
        {&settings, "enable_shadowed_directional_light_support"},
        {&settings, "directional_light_shadow_map_size"},
        {&clusters, "radius_y"}};
    for (const auto& [item, name] : cases) {
        SCOPED_TRACE(name);
        settings_scene fresh;
        auto& target = item == &settings ? fresh.settings : fresh.clusters;
        scenestore::parameter_collection kept;
        for (const auto& node : target->parameters)
            if (node->name != name) testing::add(kept, node);
        target->parameters = kept;
        fresh.scene.root->add_child(target);
        try {
            read_general_settings(fresh.scene);
            ADD_FAILURE() << "no failure";
        } catch (const scenestore::parameter_not_found_exception& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(GeneralSettings, FeatureSwitchesFollowExactParameterNames) {
    scene.root->add_child(settings);
    add(settings->parameters, constant_parameter<bool>("rendering_features_enable_ssr_extra", false));
    add(settings->parameters, constant_parameter<bool>("rendering_features_enable_transparency", false));
    add(settings->parameters, constant_parameter<bool>("rendering_features_enable_sph_fluids", true));
    rendering::rendering_options options;
    options.set_switch(1, true);
    options.set_switch(2, true);
    options.set_switch(35, false);
    std::vector<bool> told;
    options.add_switch_observer(2, [&](bool value) { told.push_back(value); });
    apply_scene_feature_switches(scene, options);
    EXPECT_TRUE(options.get_switch(1));  // only the _extra parameter exists
    EXPECT_FALSE(options.get_switch(2));
    EXPECT_TRUE(options.get_switch(35));
    EXPECT_EQ(told, std::vector<bool>{false});
}

TEST_F(GeneralSettings, LockedSwitchIsNeitherChangedNorAnnounced) {
    scene.root->add_child(settings);
    add(settings->parameters, constant_parameter<bool>("rendering_features_enable_sph_fluids", true));
    rendering::rendering_options options;
    options.force_switch_off(35);
    int calls = 0;
    options.add_switch_observer(35, [&](bool) { ++calls; });
    apply_scene_feature_switch(*settings, options, 35, "rendering_features_enable_sph_fluids");
    EXPECT_FALSE(options.get_switch(35));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zel::graphics::assets
