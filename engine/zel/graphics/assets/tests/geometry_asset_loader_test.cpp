#include "engine/zel/graphics/assets/geometry_asset_loader.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/assets/building_progress.hpp"
#include "engine/zel/graphics/assets/geometry_builder.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/light_map_context.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/tests/stub_geometry.hpp"
#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::assets;
using zel::graphics::rendering::testing::stub_geometry;
using zel::scenestore::parameter_collection;
using zel::scenestore::parameter_node;

class recording_progress final : public zel::progress_report {
public:
    void refresh() override { ++refreshes; }
    void advance(std::uint64_t count) override { steps += count; }
    void message(const std::string& text) override {
        messages.push_back(text);
        if (throw_on_message) throw std::runtime_error("aborted");
    }
    int refreshes = 0;
    std::uint64_t steps = 0;
    std::vector<std::string> messages;
    bool throw_on_message = false;
};

struct load_call {
    std::string asset_name;
    std::string path;
    std::int32_t texture_index;
};

// Materials by name, light-map settings as set, and geometry assets loaded
// once per asset name.
class recording_services final : public geometry_loading_services {
public:
    std::shared_ptr<rendering::material> material(const std::string& name) override {
        const auto found = materials.find(name);
        return found == materials.end() ? nullptr : found->second;
    }
    std::shared_ptr<rendering::material> alternative_material(const std::string&) override { return nullptr; }
    assets::light_map_settings light_map_settings(const parameter_collection&) override { return light_map; }
    loaded_geometry_asset load_geometry(const std::string& asset_name, const std::string& path,
                                        geometry_build_context& context) override {
        calls.push_back({asset_name, path, context.light_map_texture_index});
        auto& asset = assets[asset_name];
        if (!asset.asset) {
            auto g = std::make_shared<stub_geometry>();
            asset = {g, g};
        }
        return asset;
    }
    const std::filesystem::path& content_root() const override { return root; }
    std::shared_ptr<texture> load_distance_field(const std::filesystem::path& path) override {
        distance_fields.push_back(path);
        return nullptr;
    }

    void add_material(const std::string& name) {
        materials[name] = std::make_shared<rendering::material>(rendering::material_fields{},
                                                                rendering::material_reload_services{});
    }

    std::map<std::string, std::shared_ptr<rendering::material>> materials;
    assets::light_map_settings light_map;
    std::map<std::string, loaded_geometry_asset> assets;
    std::vector<load_call> calls;
    std::vector<std::filesystem::path> distance_fields;
    std::filesystem::path root = "/content";
};

std::shared_ptr<parameter_node> text(const std::string& name, const std::string& value = "") {
    return std::make_shared<parameter_node>(name, value);
}

void add(parameter_collection& parameters, std::shared_ptr<parameter_node> node) {
    parameters.insert(parameters.end(), std::move(node));
}

// A mesh naming `materials`, each with its geometry file "<name>.geo".
std::unique_ptr<zel::scenestore::mesh> mesh_with(const std::vector<std::string>& materials) {
    auto m = std::make_unique<zel::scenestore::mesh>();
    auto list = text("materials");
    for (const std::string& name : materials) {
        add(list->children, text(name));
        add(m->parameters, text(name + "_basic_geometry", name + ".geo"));
    }
    add(m->parameters, list);
    return m;
}

class GeometryAssetLoader : public ::testing::Test {
protected:
    std::vector<std::shared_ptr<rendering::geometry>> load(const zel::scenestore::mesh& mesh) {
        geometry_asset_loader loader(item_parameters, deformers, root, geometry_item_flags{}, services, {}, progress,
                                     light_maps);
        mesh.accept(loader);
        return loader.geometries();
    }

    zel::testing::log_capture log;
    recording_progress parent;
    building_progress progress{2, &zel::logging::log_registry::instance(), parent};
    recording_services services;
    parameter_collection item_parameters;
    std::vector<zel::scenestore::deformer_entry> deformers;
    std::shared_ptr<rendering::item_node> root = std::make_shared<rendering::item_node>("root");
    rendering::light_map_context light_maps;
};

TEST_F(GeometryAssetLoader, AMeshWithoutParametersGivesNothingAndOneWarning) {
    zel::scenestore::mesh empty;
    EXPECT_TRUE(load(empty).empty());
    EXPECT_EQ(log.messages_at(&zel::logging::warning),
              std::vector<std::string>{"Discarding source mesh, because it has no parameters."});
}

TEST_F(GeometryAssetLoader, WithoutMaterialsNothingLoadsAndNothingFails) {
    zel::scenestore::mesh m;
    add(m.parameters, text("stone_basic_geometry", "stone.geo"));
    EXPECT_TRUE(load(m).empty());
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(log.messages_at(&zel::logging::warning).empty());
}

TEST_F(GeometryAssetLoader, LightMappedMaterialsTakeTheTexturesInTurnAndShareTheBatchAsLayer) {
    light_maps.batch_names = {"other"};
    services.light_map = {true, "hall", {"_t0", "_t1"}, "uv1"};
    services.add_material("stone_lm");
    services.add_material("wood_lm");
    const auto loaded = load(*mesh_with({"stone", "wood"}));
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[0].asset_name, "stone.geostone_t0");
    EXPECT_EQ(services.calls[0].texture_index, 0);
    EXPECT_EQ(services.calls[1].asset_name, "wood.geowood_t1");
    EXPECT_EQ(services.calls[1].texture_index, 1);
    EXPECT_EQ(loaded[0]->layer(), 1);
    EXPECT_EQ(loaded[1]->layer(), 1);
    EXPECT_EQ(light_maps.batch_names, (std::vector<std::string>{"other", "hall"}));
}

TEST_F(GeometryAssetLoader, WithoutALightMapEveryGeometryHasLayer15) {
    services.add_material("stone");
    const auto loaded = load(*mesh_with({"stone"}));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->layer(), 15);
    EXPECT_EQ(services.calls[0].asset_name, "stone.geo");
    EXPECT_TRUE(light_maps.batch_names.empty());
}

TEST_F(GeometryAssetLoader, ASplitMeshYieldsChildZeroFirst) {
    services.add_material("stone");
    zel::scenestore::mesh m;
    auto list = text("materials");
    add(list->children, text("stone"));
    add(m.parameters, list);
    auto child0 = text("binary_geometry_child0");
    auto child1 = text("binary_geometry_child1");
    // Child 0 is itself split.
    auto inner0 = text("binary_geometry_child0");
    auto inner1 = text("binary_geometry_child1");
    add(inner0->children, text("stone_basic_geometry", "a.geo"));
    add(inner1->children, text("stone_basic_geometry", "b.geo"));
    add(child0->children, inner0);
    add(child0->children, inner1);
    add(child1->children, text("stone_basic_geometry", "c.geo"));
    add(m.parameters, child1);
    add(m.parameters, child0);

    const auto loaded = load(m);
    ASSERT_EQ(services.calls.size(), 3u);
    EXPECT_EQ(services.calls[0].path, "a.geo");
    EXPECT_EQ(services.calls[1].path, "b.geo");
    EXPECT_EQ(services.calls[2].path, "c.geo");
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], services.assets["a.geo"].geometry);
    EXPECT_EQ(loaded[2], services.assets["c.geo"].geometry);

    // A split without its second half is refused.
    zel::scenestore::mesh half;
    auto half_list = text("materials");
    add(half_list->children, text("stone"));
    add(half.parameters, half_list);
    add(half.parameters, text("binary_geometry_child0"));
    try {
        load(half);
        ADD_FAILURE() << "loaded";
    } catch (const graphics_error& e) {
        EXPECT_STREQ(e.what(), "Discarding geometry: no parameters from conversion.");
    }
}

TEST_F(GeometryAssetLoader, ADistanceFieldResolvesAgainstTheContentRootUnlessEmpty) {
    services.add_material("stone");
    auto m = mesh_with({"stone"});
    add(m->parameters, text("distance_field_path", "fields/stone.dds"));
    load(*m);
    EXPECT_EQ(services.distance_fields, std::vector<std::filesystem::path>{"/content/fields/stone.dds"});

    auto without = mesh_with({"stone"});
    add(without->parameters, text("distance_field_path", ""));
    load(*without);
    EXPECT_EQ(services.distance_fields.size(), 1u);
}

TEST_F(GeometryAssetLoader, MeshesNamingOneBatchShareItsIndex) {
    services.add_material("stone_lm");
    services.light_map = {true, "hall", {"_t0"}, ""};
    const auto first = load(*mesh_with({"stone"}));
    const auto second = load(*mesh_with({"stone"}));
    services.light_map = {true, "yard", {"_t9"}, ""};
    const auto third = load(*mesh_with({"stone"}));
    EXPECT_EQ(first[0]->layer(), 0);
    EXPECT_EQ(second[0]->layer(), 0);
    EXPECT_EQ(third[0]->layer(), 1);
}

TEST_F(GeometryAssetLoader, AMissingMaterialOrLightMapTextureIsAnError) {
    services.light_map = {true, "hall", {"_t0"}, ""};
    services.add_material("stone_lm");
    try {
        load(*mesh_with({"stone", "wood"}));
        ADD_FAILURE() << "loaded";
    } catch (const graphics_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Material \"wood_lm\" not found."), std::string::npos) << what;
        EXPECT_NE(what.find("Expression: material_entry != m_material_builder.materials().end()"), std::string::npos);
    }
    // More materials than light-map textures: refused, not read past.
    services.add_material("wood_lm");
    EXPECT_THROW(load(*mesh_with({"stone", "wood"})), graphics_error);
}

TEST_F(GeometryAssetLoader, SkinningDeformersAreFoundByNameAndNode) {
    auto scene_root = std::make_shared<zel::scenestore::item>();
    scene_root->name() = "root";
    auto bone = std::make_shared<zel::scenestore::item>();
    bone->name() = "bone";
    scene_root->add_child(bone);
    auto bone_node = std::make_shared<rendering::item_node>("bone", root.get());
    root->add_child(bone_node);
    zel::scenestore::deformer_entry entry;
    entry.deformer = bone;
    entry.matrix[0][3] = 5.0f;
    deformers.push_back(entry);

    services.add_material("stone");
    auto m = mesh_with({"stone"});
    m->deformer_names = {"bone"};
    const auto loaded = load(*m);
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_NE(loaded[0]->deformers(), nullptr);
    ASSERT_EQ(loaded[0]->deformers()->deformers.size(), 1u);
    EXPECT_EQ(loaded[0]->deformers()->deformers[0]->bone, bone_node.get());
    EXPECT_EQ(loaded[0]->deformers()->deformers[0]->offset.elements[0][3], 5.0f);

    m->deformer_names = {"tail"};
    try {
        load(*m);
        ADD_FAILURE() << "loaded";
    } catch (const graphics_error& e) {
        EXPECT_STREQ(e.what(), "Skinning deformer \"tail\" not found");
    }
}

class GeometryBuilder : public GeometryAssetLoader {};

TEST_F(GeometryBuilder, ItemsSharingOneFileLoadOneAssetAndTheCountsAreLogged) {
    services.add_material("stone");
    std::set<std::shared_ptr<void>> scene_assets;
    const auto m = mesh_with({"stone"});
    {
        geometry_builder builder(services, scene_assets, progress, light_maps);
        std::vector<std::shared_ptr<rendering::geometry>> all;
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(builder.build(all, *m, item_parameters, deformers, root, {}, {}).size(), 1u);
        EXPECT_EQ(all.size(), 3u);
        EXPECT_EQ(builder.statistics().calls, 3u);
    }
    EXPECT_EQ(scene_assets.size(), 1u);
    const auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Geometry builder called 3 times. Loaded 1 geometry assets (2 shared).");
}

TEST_F(GeometryBuilder, AFailedBuildStillLogsBothStatisticsFirst) {
    services.add_material("stone");
    zel::graphics::dx::testing::device_fixture fixture(1);
    std::set<std::shared_ptr<void>> scene_assets;
    std::vector<std::string> before_catch;
    try {
        geometry_builder builder(services, scene_assets, progress, light_maps);
        spatial_geometry_context instances(*fixture.device, builder, progress);
        std::vector<std::shared_ptr<rendering::geometry>> all;
        builder.build(all, *mesh_with({"stone"}), item_parameters, deformers, root, {}, {});
        instances.instantiated_items = 1;
        builder.build(all, *mesh_with({"wood"}), item_parameters, deformers, root, {}, {});
        ADD_FAILURE() << "built";
    } catch (const graphics_error& e) {
        before_catch = log.messages();
        EXPECT_NE(std::string(e.what()).find("Creating geometry"), std::string::npos) << e.what();
    }
    ASSERT_GE(before_catch.size(), 2u);
    EXPECT_EQ(before_catch[before_catch.size() - 2], "1 spatial geometries instantiated");
    EXPECT_EQ(before_catch.back(), "Geometry builder called 2 times. Loaded 1 geometry assets (1 shared).");
}

TEST(BuildingProgress, WithoutALogNothingIndentsYetEveryCallReachesTheParent) {
    auto& registry = zel::logging::log_registry::instance();
    const auto indentation = registry.indentation();
    recording_progress parent;
    {
        building_progress quiet(1, nullptr, parent);
        EXPECT_EQ(registry.indentation(), indentation);
        EXPECT_EQ(quiet.log(), nullptr);
        quiet.refresh();
        quiet.advance(4);
        quiet.message("Building deferred vertex/index buffers");
        EXPECT_EQ(quiet.last_stage(), "Building deferred vertex/index buffers");
        // A builder's statistics through it write nothing.
        zel::testing::log_capture log;
        {
            recording_services services;
            std::set<std::shared_ptr<void>> scene_assets;
            rendering::light_map_context light_maps;
            geometry_builder builder(services, scene_assets, quiet, light_maps);
        }
        EXPECT_TRUE(log.messages().empty());
    }
    EXPECT_EQ(parent.refreshes, 1);
    EXPECT_EQ(parent.steps, 4u);
    EXPECT_EQ(parent.messages, std::vector<std::string>{"Building deferred vertex/index buffers"});
}

TEST(BuildingProgress, WithALogIndentsOneLevelWhileItLivesAndKeepsAStageTheParentRefused) {
    auto& registry = zel::logging::log_registry::instance();
    const auto indentation = registry.indentation();
    recording_progress parent;
    {
        building_progress outer(1, &registry, parent);
        building_progress inner(outer.level(), outer.log(), outer);
        EXPECT_EQ(registry.indentation(), indentation + 2);
        parent.throw_on_message = true;
        EXPECT_THROW(inner.message("Building pipeline objects for object rendering"), std::runtime_error);
        EXPECT_EQ(inner.last_stage(), "Building pipeline objects for object rendering");
        EXPECT_EQ(outer.last_stage(), "Building pipeline objects for object rendering");
    }
    EXPECT_EQ(registry.indentation(), indentation);
}

}  // namespace
