// What one item hands on to its children: the shadow and
// global-illumination flags, the visibility parameters the scene collects,
// the exclusion from the precomputed visibility data and the procedural
// transformations of generated pieces.
#include "engine/zel/graphics/assets/scene_builders/inherited_item_properties.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/scene_builders/tests/scene_item_fixtures.hpp"
#include "engine/zel/graphics/procedural/crystal_backbone_transformation.hpp"
#include "engine/zel/graphics/procedural/one_step_procedural_transformation.hpp"
#include "engine/zel/graphics/procedural/procedural_shard_transformation.hpp"
#include "engine/zel/graphics/procedural/three_step_procedural_transformation.hpp"
#include "engine/zel/graphics/procedural/two_step_procedural_transformation.hpp"
#include "engine/zel/graphics/boid/boid_transformation.hpp"
#include "engine/zel/graphics/rendering/tests/particle_parameter_fixtures.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::testing::node_builder;

class ItemProperties : public ::testing::Test {
protected:
    node_builder properties() { return node_builder(symbols); }
    std::shared_ptr<parameter_node> item_with(const node_builder& item_properties) {
        return node_builder(symbols).child("zel_item_properties", item_properties.node()).node();
    }
    // Builds the chain of items from the root down, each with its own
    // parameters, and gives back what each one handed on.
    std::vector<inherited_item_properties> walk(const std::vector<std::shared_ptr<parameter_node>>& chain) {
        std::vector<inherited_item_properties> out;
        inherited_item_properties current;
        for (const auto& parameters : chain) {
            reader.update(current, *parameters, visibility);
            out.push_back(current);
        }
        return out;
    }

    symbol_table symbols;
    std::shared_ptr<parameter_node> global_illumination;
    item_properties_reader reader{symbols, global_illumination};
    std::vector<parameter<bool>> visibility;
};

TEST_F(ItemProperties, ShadowCastingHoldsForTheSubtreeUntilSetBack) {
    const auto plain = std::make_shared<parameter_node>();
    const auto result = walk({item_with(properties().constant("is_shadow_caster", false)), plain,
                              item_with(properties().constant("is_shadow_caster", true)), plain});
    EXPECT_FALSE(result[0].is_shadow_caster);
    EXPECT_FALSE(result[1].is_shadow_caster);
    EXPECT_TRUE(result[2].is_shadow_caster);
    EXPECT_TRUE(result[3].is_shadow_caster);
    EXPECT_TRUE(result[1].does_item_cast_rt_shadow);
    EXPECT_FALSE(result[1].is_shadow_proxy);
}

TEST_F(ItemProperties, ItemPropertiesWithoutIsVisibleAddAConstantTrueParameter) {
    const auto result = walk({std::make_shared<parameter_node>(), item_with(properties())});
    ASSERT_EQ(visibility.size(), 1u);
    EXPECT_TRUE(visibility[0].source()->value());
    EXPECT_TRUE(visibility[0].source()->is_constant());
    EXPECT_EQ(result[1].is_visible->source(), visibility[0].source());
}

TEST_F(ItemProperties, GlobalIlluminationGroupSetsTheFlagForTheSubtree) {
    const auto gi = node_builder(symbols).child("zel_global_illumination", std::make_shared<parameter_node>()).node();
    const auto off = item_with(properties().constant("is_global_illumination", false));
    const auto result = walk({gi, std::make_shared<parameter_node>(), off});
    EXPECT_TRUE(result[0].is_global_illumination);
    EXPECT_TRUE(result[1].is_global_illumination);
    EXPECT_FALSE(result[2].is_global_illumination);
    EXPECT_EQ(global_illumination, gi->find(symbols.get("zel_global_illumination")));
}

TEST_F(ItemProperties, ASecondGlobalIlluminationGroupFailsTheCheck) {
    const auto gi = node_builder(symbols).child("zel_global_illumination", std::make_shared<parameter_node>()).node();
    walk({gi});
    try {
        walk({node_builder(symbols).child("zel_global_illumination", std::make_shared<parameter_node>()).node()});
        FAIL() << "no failure";
    } catch (const exceptions::any_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Only one zel_global_illumination allowed in scene."), std::string::npos) << text;
        EXPECT_NE(text.find("!m_global_illumination_parameters"), std::string::npos) << text;
        EXPECT_NE(text.find("347"), std::string::npos) << text;
        EXPECT_NE(text.find("engine/zel/graphics/assets/item_builder"), std::string::npos) << text;
    }
}

TEST_F(ItemProperties, LodBiasFollowsTheGeometryLodGroup) {
    const auto lod = node_builder(symbols)
                         .child("zel_geometry_lod", node_builder(symbols).constant("lod_bias", 1.5f).node())
                         .node();
    const auto empty_lod =
        node_builder(symbols).child("zel_geometry_lod", std::make_shared<parameter_node>()).node();
    const auto result = walk({lod, std::make_shared<parameter_node>(), empty_lod});
    EXPECT_FLOAT_EQ(result[0].lod_bias->source()->value(), 1.5f);
    EXPECT_FLOAT_EQ(result[1].lod_bias->source()->value(), 1.5f);
    EXPECT_FLOAT_EQ(result[2].lod_bias->source()->value(), 0.0f);
}

TEST_F(ItemProperties, VisibilityDataExclusion) {
    struct exclusion_case {
        const char* name;
        bool parent_excluded;
        bool exclude_key;
        std::function<void(node_builder&)> visibility;
        bool excluded;
    };
    const std::vector<exclusion_case> cases{
        {"constant true", false, false, [](node_builder& b) { b.constant("is_visible", true); }, false},
        {"no is_visible", false, false, [](node_builder&) {}, false},
        {"constant false", false, false, [](node_builder& b) { b.constant("is_visible", false); }, true},
        {"animated, visible now", false, false,
         [](node_builder& b) { b.animated<bool>("is_visible", [](float t) { return t < 5.0f; }); }, true},
        {"child of an excluded item", true, false, [](node_builder& b) { b.constant("is_visible", true); }, true},
        {"zel_umbra_tome_exclude", false, true, [](node_builder& b) { b.constant("is_visible", true); }, true},
    };
    for (const auto& c : cases) {
        auto b = properties();
        c.visibility(b);
        inherited_item_properties current;
        reader.update(current, *item_with(b), visibility);
        auto item = testing::make_item("item");
        if (c.exclude_key) testing::add(item->parameters, testing::group_parameter("zel_umbra_tome_exclude"));
        EXPECT_EQ(is_excluded_from_visibility_data(c.parent_excluded, *item, *current.is_visible), c.excluded)
            << c.name;
    }
}

TEST_F(ItemProperties, ProceduralTransformationsByKind) {
    const auto item = testing::make_item("piece");
    const math::float3 point{1.0f, 2.0f, 3.0f};
    auto is_exactly_one_step = [&](std::int32_t kind) {
        const auto made = make_procedural_transformation(*item, point, kind);
        return typeid(*made) == typeid(procedural::one_step_procedural_transformation);
    };
    for (const std::int32_t kind : {8, 9, 42, 0}) EXPECT_TRUE(is_exactly_one_step(kind)) << kind;
    auto type_of = [&](std::int32_t kind) {
        const auto made = make_procedural_transformation(*item, point, kind);
        return std::string(typeid(*made).name());
    };
    EXPECT_EQ(type_of(1), typeid(boid::boid_transformation).name());
    EXPECT_EQ(type_of(2), typeid(procedural::three_step_procedural_transformation).name());
    EXPECT_EQ(type_of(7), typeid(procedural::three_step_procedural_transformation).name());
    EXPECT_EQ(type_of(3), typeid(procedural::procedural_shard_transformation).name());
    EXPECT_EQ(type_of(4), typeid(procedural::crystal_backbone_transformation).name());
    EXPECT_EQ(type_of(6), typeid(procedural::crystal_backbone_transformation).name());
    EXPECT_EQ(type_of(5), typeid(procedural::two_step_procedural_transformation).name());
}

}  // namespace
}  // namespace zel::graphics::assets
