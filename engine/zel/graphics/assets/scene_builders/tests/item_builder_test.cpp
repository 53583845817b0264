// One item's build over the real sub-builders with recording physics,
// light and effect seams: the properties it hands on, the exclusion from
// the visibility data, the placement chained under the parent's, the
// decal item's missing geometry, the transformation by kind and body, and
// the context its failures carry.
#include "engine/zel/graphics/assets/scene_builders/item_builder.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/building_progress.hpp"
#include "engine/zel/graphics/assets/deferred_vertex_buffer_builder.hpp"
#include "engine/zel/graphics/assets/geometry_builder.hpp"
#include "engine/zel/graphics/assets/geometry_loading_services.hpp"
#include "engine/zel/graphics/assets/scene_builders/camera_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/decals_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/fluid_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/particle_system_builder.hpp"
#include "engine/zel/graphics/assets/scene_builders/tests/scene_item_fixtures.hpp"
#include "engine/zel/graphics/procedural/one_step_procedural_transformation.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"
#include "engine/zel/graphics/rendering/chained_transformation.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/light_map_context.hpp"
#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/progress_report.hpp"
#include "engine/zel/scenestore/mesh.hpp"
#include "engine/zel/scenestore/non_uniform_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/physics_records.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::assets {
namespace {

using testing::add;
using testing::constant_parameter;
using testing::group_parameter;

// Geometry building is not reached by these items; any call is a fault.
struct refusing_geometry_services : geometry_loading_services {
    std::shared_ptr<rendering::material> material(const std::string&) override { throw std::logic_error("material"); }
    std::shared_ptr<rendering::material> alternative_material(const std::string&) override {
        throw std::logic_error("alternative material");
    }
    assets::light_map_settings light_map_settings(const scenestore::parameter_collection&) override {
        throw std::logic_error("light maps");
    }
    loaded_geometry_asset load_geometry(const std::string&, const std::string&, geometry_build_context&) override {
        throw std::logic_error("geometry");
    }
    const std::filesystem::path& content_root() const override { return root; }
    std::shared_ptr<texture> load_distance_field(const std::filesystem::path&) override {
        throw std::logic_error("distance field");
    }
    std::filesystem::path root;
};

struct silent_progress : progress_report {
    void refresh() override {}
    void advance(std::uint64_t) override {}
    void message(const std::string&) override {}
};

struct no_particle_systems : gpu_particle_system_maker {
    std::shared_ptr<rendering::particle_system> make(const std::string&, symbol_table&,
                                                     rendering::item_coordinate_frame&,
                                                     std::unique_ptr<rendering::particle_emitter_parameters>,
                                                     std::unique_ptr<rendering::uv_animation_parameters>,
                                                     parameter<bool>) override {
        throw std::logic_error("particle system");
    }
};

struct no_fluid_systems : fluid_system_maker {
    std::unique_ptr<fluid_settings> read_fluid(symbol_table&, rendering::item_node&,
                                               const std::shared_ptr<parameter_node>&) override {
        throw std::logic_error("fluid");
    }
    std::unique_ptr<foam_settings> read_foam(symbol_table&, rendering::item_node&,
                                             const std::shared_ptr<parameter_node>&) override {
        throw std::logic_error("foam");
    }
    std::shared_ptr<physics::sph::fluid_system> make(const std::string&, symbol_table&,
                                                     rendering::item_coordinate_frame&, std::unique_ptr<fluid_settings>,
                                                     std::unique_ptr<foam_settings>, std::vector<boundary_set>,
                                                     parameter<bool>) override {
        throw std::logic_error("fluid system");
    }
};

struct no_basic_geometry : basic_geometry_reader {
    std::unique_ptr<basic_geometry_contents> read(const boost::filesystem::path& path, symbol_table&) override {
        throw exceptions::any_error("no file " + path.string());
    }
};

struct recording_lights : item_light_builder {
    std::shared_ptr<rendering::light> try_build(const scenestore::parameter_collection&,
                                                rendering::item_coordinate_frame&, rendering::item_node& node) override {
        calls.push_back("light " + node.name());
        indentation = logging::log_registry::instance().indentation();
        return nullptr;
    }
    void load_bounding_box(const scenestore::parameter_collection&, rendering::item_node& node,
                           const scenestore::item&, rendering::item_coordinate_frame&) override {
        calls.push_back("box " + node.name());
    }
    std::vector<std::string> calls;
    std::int32_t indentation = 0;
};

struct recording_physics : item_physics_builder {
    std::shared_ptr<rendering::transformation> make_rigid_body_transformation(const scenestore::item& item,
                                                                              rendering::item_node&,
                                                                              const math::matrix4&) override {
        bodies.push_back("rigid " + item.name());
        return made;
    }
    std::shared_ptr<rendering::transformation> make_soft_body_transformation(const scenestore::item& item,
                                                                             rendering::item_node&) override {
        bodies.push_back("soft " + item.name());
        return made;
    }
    void link_node(const scenestore::item& item, rendering::item_node& node) override {
        links.push_back(item.name() + "->" + node.name());
    }
    void set_soft_body_geometry(const scenestore::item&, rendering::spatial_geometry&) override {
        throw std::logic_error("no geometries are built here");
    }
    std::shared_ptr<rendering::transformation> made =
        std::make_shared<procedural::one_step_procedural_transformation>();
    std::vector<std::string> bodies;
    std::vector<std::string> links;
};

class ItemBuilder : public ::testing::Test, protected rendering::testing::camera_scene {
protected:
    ItemBuilder() {
        scene_root = testing::make_item("root");
        group = testing::make_item("group");
        leaf = testing::make_item("leaf");
        scene_root->children = {group};
        group->parent = scene_root;
        group->children = {leaf};
        leaf->parent = group;
        group_node->set_path("root.group");
        leaf_node->set_path("root.group.leaf");
    }

    built_item build(rendering::item_node& node, const scenestore::item& item, inherited_item_properties& properties,
                     std::int32_t kind = 0) {
        return builder.build_item(node, properties, item, visibility, root, vertex_buffers, nullptr, progress, kind);
    }
    // Builds the group and then the leaf below it, as the tree walk does.
    std::pair<built_item, built_item> build_both(inherited_item_properties properties = {}) {
        auto first = build(*group_node, *group, properties);
        group_node->set_item(first.item);
        group_node->add_child(leaf_node);
        auto second = build(*leaf_node, *leaf, properties);
        return {first, second};
    }
    std::string failure(rendering::item_node& node, const scenestore::item& item) {
        inherited_item_properties properties;
        try {
            build(node, item, properties);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    std::shared_ptr<scenestore::item> scene_root, group, leaf;
    std::shared_ptr<rendering::item_node> group_node = std::make_shared<rendering::item_node>("group", root.get());
    std::shared_ptr<rendering::item_node> leaf_node =
        std::make_shared<rendering::item_node>("leaf", group_node.get());
    std::vector<parameter<bool>> visibility;

    silent_progress report;
    building_progress progress{0, nullptr, report};
    refusing_geometry_services geometry_services;
    std::set<std::shared_ptr<void>> scene_assets;
    rendering::light_map_context light_maps;
    geometry_builder geometries{geometry_services, scene_assets, progress, light_maps};
    spatial_geometry_context geometry_context{*gpu.device, geometries, progress};
    deferred_vertex_buffer_builder vertex_buffers{*gpu.device, nullptr, nullptr};

    texture_2d_asset_loader textures{loader.options().parameters(), services};
    camera_builder cameras{services, textures};
    no_particle_systems particle_systems;
    particle_system_builder particles{symbols, 10.0f, particle_systems};
    no_fluid_systems fluid_systems;
    fluid_builder fluids{symbols, loader, fluid_systems};
    recording_lights lights;
    no_basic_geometry basic_geometry;
    decals_builder decals{symbols, loader, textures, basic_geometry};
    recording_physics physics;
    item_builder builder{symbols, geometry_context, {cameras, particles, fluids, lights, decals}, physics, 3};
};

std::shared_ptr<scenestore::parameter_node> item_properties_with(std::shared_ptr<scenestore::parameter_node> child) {
    auto properties = group_parameter("zel_item_properties");
    if (child) add(properties->children, std::move(child));
    return properties;
}

TEST_F(ItemBuilder, VisibilityDataExclusionAndTheVisibilityList) {
    struct row {
        const char* name;
        std::shared_ptr<scenestore::parameter_node> group_visibility;  // null: no "zel_item_properties"
        bool group_excluded;
        bool leaf_excluded;
        std::size_t list_size;
    };
    // A step sequence is never constant.
    auto animated = scenestore::make_parameter_node();
    animated->name = "is_visible";
    animated->set_source(std::make_shared<scenestore::non_uniform_sample_sequence_value_source<bool>>());
    const std::vector<row> rows = {
        {"animated is_visible excludes", item_properties_with(animated), true, true, 1},
        {"constant true does not", item_properties_with(constant_parameter<bool>("is_visible", true)), false,
         false, 1},
        {"properties without is_visible add constant true", item_properties_with(nullptr), false, false, 1},
        {"no properties add nothing", nullptr, false, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        group->parameters = {};
        if (r.group_visibility) add(group->parameters, r.group_visibility);
        group_node->occlusion_excluded = false;
        leaf_node->occlusion_excluded = false;
        visibility.clear();
        group_node->set_item(nullptr);
        if (!group_node->children().empty()) group_node->remove_child(group_node->children().begin());
        const auto [first, second] = build_both();
        EXPECT_EQ(group_node->occlusion_excluded, r.group_excluded);
        // The leaf's own constant-true visibility does not undo its parent's exclusion.
        EXPECT_EQ(leaf_node->occlusion_excluded, r.leaf_excluded);
        ASSERT_EQ(visibility.size(), r.list_size);
        if (r.list_size == 1) {
            if (!r.group_excluded) {
                EXPECT_TRUE(visibility.front().source()->value());
            }
            // The node's visibility shares the item's source.
            EXPECT_EQ(group_node->visible().source(), visibility.front().source());
        }
    }
}

TEST_F(ItemBuilder, ADecalItemsGeometryIsNoItemGeometryAndIsNotCounted) {
    leaf->geometry = std::make_shared<scenestore::mesh>();
    add(leaf->parameters, group_parameter("zel_decal"));
    const auto [first, second] = build_both();
    EXPECT_TRUE(second.item->geometries.empty());
    EXPECT_TRUE(second.spatial_geometries.empty());
    EXPECT_TRUE(second.item->decals.empty());  // its mesh names no quads
    EXPECT_EQ(geometry_context.instantiated_items, 0);
    EXPECT_EQ(geometries.statistics().calls, 0u);
}

TEST_F(ItemBuilder, ShadowCastingOffOnAGroupHoldsUntilSetBack) {
    add(group->parameters, item_properties_with(constant_parameter<bool>("is_shadow_caster", false)));
    inherited_item_properties properties;
    build(*group_node, *group, properties);
    EXPECT_FALSE(properties.is_shadow_caster);
    inherited_item_properties below = properties;
    build(*leaf_node, *leaf, below);
    EXPECT_FALSE(below.is_shadow_caster);
    add(leaf->parameters, item_properties_with(constant_parameter<bool>("is_shadow_caster", true)));
    below = properties;
    build(*leaf_node, *leaf, below);
    EXPECT_TRUE(below.is_shadow_caster);
}

TEST_F(ItemBuilder, FramesChainUnderTheParentsItemAndSubBuildersRunInOrder) {
    const auto [first, second] = build_both();
    EXPECT_EQ(first.item->frame->frame.chain()->parent, nullptr);
    EXPECT_EQ(second.item->frame->frame.chain()->parent, first.item->frame->frame.chain());
    EXPECT_NE(std::dynamic_pointer_cast<rendering::scenestore_transformation>(
                  second.item->frame->frame.chain()->transformation),
              nullptr);
    EXPECT_EQ(lights.calls, (std::vector<std::string>{"light group", "box group", "light leaf", "box leaf"}));
    EXPECT_EQ(physics.links, (std::vector<std::string>{"group->group", "leaf->leaf"}));
    EXPECT_EQ(first.item->parameters->children().size(), 0u);
}

TEST_F(ItemBuilder, KindsAndBodiesChooseTheTransformation) {
    for (const std::int32_t kind : {8, 9, 42}) {
        inherited_item_properties properties;
        const auto built = build(*group_node, *group, properties, kind);
        EXPECT_NE(std::dynamic_pointer_cast<procedural::one_step_procedural_transformation>(
                      built.item->frame->frame.chain()->transformation),
                  nullptr)
            << kind;
    }
    group->rigid_body = std::make_shared<scenestore::rigid_body>();
    leaf->soft_body = std::make_shared<scenestore::soft_body>();
    const auto [first, second] = build_both();
    EXPECT_EQ(physics.bodies, (std::vector<std::string>{"rigid group", "soft leaf"}));
    EXPECT_EQ(first.item->frame->frame.chain()->transformation, physics.made);
}

TEST_F(ItemBuilder, AVerboseBuildLogsTheItemAndIndentsWhatItsBuildersLog) {
    zel::testing::log_capture log;
    auto& registry = logging::log_registry::instance();
    const std::int32_t outer = registry.indentation();
    building_progress verbose{2, &registry, report};
    inherited_item_properties properties;
    builder.build_item(*group_node, properties, *group, visibility, root, vertex_buffers, nullptr, verbose, 0);
    ASSERT_FALSE(log.records().empty());
    EXPECT_EQ(log.records().front().message, "item: group");
    EXPECT_GT(lights.indentation, log.records().front().indentation);
    EXPECT_EQ(registry.indentation(), outer + 1);  // only `verbose` remains
    building_progress quiet{1, &registry, report};
    zel::testing::log_capture none;
    builder.build_item(*group_node, properties, *group, visibility, root, vertex_buffers, nullptr, quiet, 0);
    EXPECT_TRUE(none.messages().empty());
}

TEST_F(ItemBuilder, ASecondGlobalIlluminationGroupFailsInsideTheItemsContext) {
    add(group->parameters, group_parameter("zel_global_illumination"));
    add(leaf->parameters, group_parameter("zel_global_illumination"));
    EXPECT_EQ(failure(*group_node, *group), "");
    const auto message = failure(*leaf_node, *leaf);
    EXPECT_NE(message.find("Building item \"root.group.leaf\""), std::string::npos) << message;
    EXPECT_NE(message.find("Only one zel_global_illumination allowed in scene."), std::string::npos) << message;
    EXPECT_NE(message.find("347"), std::string::npos) << message;
    EXPECT_NE(builder.global_illumination_parameters(), nullptr);
}

}  // namespace
}  // namespace zel::graphics::assets
