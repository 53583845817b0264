// The material's parameter node, merged from its items' scene-store
// parameters, with the HDR colours derived from colour and intensity.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/material_parameter_node.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace zel::graphics::rendering {
namespace {

namespace ss = scenestore;
using float3 = math::vector<float, 3>;

class item {
public:
    template <class T>
    item& with(const char* name, T value) {
        auto node = ss::make_parameter_node();
        node->name = name;
        node->set_source(std::make_shared<ss::constant_value_source<T>>(std::move(value)));
        parameters.insert(parameters.end(), node);
        return *this;
    }
    ss::parameter_collection parameters;
};

class MaterialParameterNode : public ::testing::Test {
protected:
    template <class T>
    T value(const std::shared_ptr<parameter_node>& node, const char* name) {
        return node->value<T>(symbols.get(name), 0.0f, symbols);
    }
    symbol_table symbols;
};

TEST_F(MaterialParameterNode, LaterItemsWinAndLuminanceColoursAreScaled) {
    item material;
    material.with("diffuse_color", float3{{1, 1, 1}}).with("transparency", 0.0f).with("tile_x", 1);
    item luminance;
    luminance.with("luminance_normal_color", float3{{1, 0.5f, 0}})
        .with("luminance_normal_intensity", 2.0f)
        .with("luminance_grazing_color", float3{{0, 1, 0}})
        .with("luminance_grazing_intensity", 0.5f);
    item transparency;
    transparency.with("transparency", 0.75f);
    item uv;
    uv.with("tile_x", 4);
    material_item_parameters items;
    items.material = &material.parameters;
    items.luminance = &luminance.parameters;
    items.transparency = &transparency.parameters;
    items.uv_animation = &uv.parameters;
    const auto node = build_material_parameter_node(symbols, items);

    // Right after construction, without any update.
    EXPECT_EQ(value<float3>(node, "luminance_normal_hdr_color"), (float3{{2, 1, 0}}));
    EXPECT_EQ(value<float3>(node, "luminance_grazing_hdr_color"), (float3{{0, 0.5f, 0}}));
    EXPECT_EQ(value<float>(node, "transparency"), 0.75f);
    EXPECT_EQ(value<int>(node, "tile_x"), 4);
    EXPECT_EQ(value<float3>(node, "diffuse_color"), (float3{{1, 1, 1}}));
}

TEST_F(MaterialParameterNode, PlanetsDeriveTheirColoursAfterTheirOwnParameters) {
    item material;
    material.with("diffuse_color", float3{{1, 1, 1}});
    item planet;
    planet.with("luminance_grazing_color", float3{{1, 1, 1}})
        .with("luminance_grazing_intensity", 3.0f)
        .with("atmosphere_color", float3{{0, 0.5f, 1}})
        .with("atmosphere_intensity", 2.0f);
    material_item_parameters items;
    items.material = &material.parameters;
    items.planet = &planet.parameters;
    const auto node = build_material_parameter_node(symbols, items);
    EXPECT_EQ(value<float3>(node, "luminance_grazing_hdr_color"), (float3{{3, 3, 3}}));
    EXPECT_EQ(value<float3>(node, "atmosphere_hdr_color"), (float3{{0, 1, 2}}));
    EXPECT_FALSE(node->find(symbols.get("luminance_normal_hdr_color")));
}

TEST_F(MaterialParameterNode, AMissingColourOrIntensityIsNamed) {
    item material;
    item luminance;
    luminance.with("luminance_normal_color", float3{{1, 1, 1}});
    material_item_parameters items;
    items.material = &material.parameters;
    items.luminance = &luminance.parameters;
    EXPECT_EQ(zel::testing::error_message([&] { build_material_parameter_node(symbols, items); }),
              "Parameter \"luminance_normal_intensity\" not found.");
    items.luminance = nullptr;
    item planet;
    planet.with("luminance_grazing_color", float3{{1, 1, 1}}).with("luminance_grazing_intensity", 1.0f);
    items.planet = &planet.parameters;
    EXPECT_EQ(zel::testing::error_message([&] { build_material_parameter_node(symbols, items); }),
              "Parameter \"atmosphere_color\" not found.");
}

}  // namespace
}  // namespace zel::graphics::rendering
