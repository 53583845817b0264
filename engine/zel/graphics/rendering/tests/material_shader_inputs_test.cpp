// The material shader inputs: which node parameters and textures each
// factory needs and in which order, the constants their tables name, the
// resource-table slots they fill, and the values they compute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/zel/graphics/constant_writer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/rendering/alpha_test_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/glass_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"
#include "engine/zel/graphics/rendering/planet_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/pom_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/rgba_blend_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/tests/material_input_fixtures.hpp"
#include "engine/zel/graphics/rendering/texture_blending_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/texture_detail_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/transparency_shader_inputs.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::recording_loader;
using testing::texture_names;
using testing::value_node;
using float2 = math::vector<float, 2>;
using float3 = math::vector<float, 3>;
using float4 = math::vector<float, 4>;

class MaterialInputs : public ::testing::Test {
protected:
    // The constants' names in table order, which must be ascending symbol
    // index.
    std::vector<std::string> constant_names(const shader_input_updater_table& table) {
        std::vector<std::string> names;
        std::uint64_t previous = 0;
        for (const auto& e : table.entries()) {
            EXPECT_GE(e.name.index, previous);
            previous = e.name.index;
            names.push_back(symbols.name(e.name));
            EXPECT_EQ(table.find(e.name), e.updater);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    template <class T>
    T written(const shader_input_updater_table& table, const char* name) {
        shader_constant_updater* u = table.find(symbols.get(name));
        EXPECT_NE(u, nullptr) << name;
        T value{};
        if (!u) return value;
        constant_writer w(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
        u->write(w);
        return value;
    }

    // The slots a description got from the inputs' textures.
    static std::vector<int> slots_set(const resource_table_desc& desc) {
        std::vector<int> slots;
        for (int i = 0; i < desc.size(); ++i)
            if (desc.set_flags()[static_cast<std::size_t>(i)]) slots.push_back(i);
        return slots;
    }

    assets::material_texture_lookup lookup(const scenestore::parameter_collection& item) {
        return assets::material_texture_lookup(item, loader.function());
    }

    value_node surface_node() {
        value_node node(symbols);
        node.set("diffuse_color", float3{{1, 0.5f, 0.25f}})
            .set("height_scale", 0.1f)
            .set("roughness_multiplier", 2.0f)
            .set("roughness_bias", 0.5f);
        return node;
    }

    symbol_table symbols;
    recording_loader loader;
};

TEST_F(MaterialInputs, SurfaceInputs) {
    const auto item = texture_names({{"diffuse", "rock.dds"}, {"normal", "rock_n.dds"}});
    auto node = surface_node();
    material_surface_parameters record;
    const auto inputs = make_material_surface_shading_inputs(symbols, *node, lookup(item), record);
    EXPECT_EQ(loader.requested, (std::vector<std::string>{"rock.zelasset", "rock_n.zelasset"}));
    EXPECT_EQ(constant_names(inputs->updaters()),
              (std::vector<std::string>{"DiffuseColor", "HeightScale", "RoughnessBias", "RoughnessMultiplier"}));
    EXPECT_EQ(written<float3>(inputs->updaters(), "DiffuseColor"), (float3{{1, 0.5f, 0.25f}}));
    EXPECT_EQ(written<float>(inputs->updaters(), "RoughnessBias"), 0.5f);
    // The caller's record is filled too.
    ASSERT_TRUE(record.height_scale.source());
    EXPECT_EQ(record.height_scale.source()->value(), 0.1f);
    ASSERT_EQ(inputs->frame_updaters().size(), 1u);
    EXPECT_EQ(inputs->frame_updaters()[0], inputs->updaters().find(symbols.get("DiffuseColor")));

    resource_table_desc desc(0);
    inputs->textures().add_to(desc);
    EXPECT_EQ(slots_set(desc), (std::vector<int>{0, 2}));
    EXPECT_NE(inputs->textures().find(symbols.get("normal")), nullptr);
}

TEST_F(MaterialInputs, AMissingParameterIsReportedInLookupOrder) {
    const auto item = texture_names({{"diffuse", "rock.dds"}, {"normal", "rock_n.dds"}});
    auto node = surface_node();
    node.remove("roughness_bias").remove("height_scale");
    material_surface_parameters record;
    EXPECT_EQ(zel::testing::error_message(
                  [&] { make_material_surface_shading_inputs(symbols, *node, lookup(item), record); }),
              "Parameter \"height_scale\" not found.");
    node.set("height_scale", 1.0f);
    EXPECT_THROW(make_material_surface_shading_inputs(symbols, *node, lookup(item), record), parameter_not_found);
    EXPECT_EQ(zel::testing::error_message(
                  [&] { make_material_surface_shading_inputs(symbols, *node, lookup(item), record); }),
              "Parameter \"roughness_bias\" not found.");
    EXPECT_TRUE(loader.requested.empty());  // textures come after the node parameters

    // A parameter of another type is refused rather than written as zeros.
    node.set("roughness_bias", 3);
    EXPECT_THROW(make_material_surface_shading_inputs(symbols, *node, lookup(item), record), graphics_error);
    // Then the textures: the item must name them.
    node.set("roughness_bias", 0.0f);
    const auto without_normal = texture_names({{"diffuse", "rock.dds"}});
    EXPECT_THROW(make_material_surface_shading_inputs(symbols, *node, lookup(without_normal), record),
                 scenestore::parameter_not_found_exception);
}

TEST_F(MaterialInputs, SingleTextureInputs) {
    value_node node(symbols);
    node.set("tolerance", 0.3f)
        .set("transparency", 0.75f)
        .set("luminance_normal_hdr_color", float3{{2, 2, 2}})
        .set("luminance_grazing_hdr_color", float3{{1, 0, 0}})
        .set("luminance_interpolation_exponent", 4.0f);
    const auto item = texture_names({{"alpha_test", "a.dds"}, {"transparency_map", "t.dds"}, {"luminance", "l.dds"}});

    const auto alpha = make_alpha_test_shader_inputs(symbols, *node, lookup(item));
    const auto transparency = make_transparency_shader_inputs(symbols, *node, lookup(item));
    luminance_parameters record;
    const auto luminance = make_luminance_shader_inputs(symbols, *node, lookup(item), record);

    const struct {
        const char* what;
        parameter_shader_input_texture& texture;
        symbol name;
        int slot;
        const shader_input_updater_table& table;
        std::vector<std::string> constants;
        const char* texture_name;
    } rows[] = {
        {"alpha test", alpha->texture(), alpha->texture_name(), 4, alpha->updaters(), {"AlphaTestTolerance"},
         "alpha_test"},
        {"transparency", transparency->texture(), transparency->texture_name(), 4, transparency->updaters(),
         {"Transparency"}, "transparency_map"},
        {"luminance", luminance->texture(), luminance->texture_name(), 3, luminance->updaters(),
         {"LuminanceGrazingColor", "LuminanceInterpolationExponent", "LuminanceNormalColor"}, "luminance"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.texture.slot(), r.slot);
        EXPECT_EQ(symbols.name(r.name), r.texture_name);
        EXPECT_EQ(constant_names(r.table), r.constants);
    }
    EXPECT_EQ(loader.requested, (std::vector<std::string>{"a.zelasset", "t.zelasset", "l.zelasset"}));
    EXPECT_EQ(written<float>(alpha->updaters(), "AlphaTestTolerance"), 0.3f);
    EXPECT_EQ(written<float3>(luminance->updaters(), "LuminanceNormalColor"), (float3{{2, 2, 2}}));
    EXPECT_TRUE(record.luminance.source());
}

TEST_F(MaterialInputs, RgbaBlendBindsTheChannelsInUse) {
    value_node node(symbols);
    const char* letters[] = {"r", "g", "b", "a"};
    for (int c = 0; c < 4; ++c) {
        const std::string prefix = std::string("channel_") + letters[c];
        node.set((prefix + "_uv_offset").c_str(), float2{{float(c), 0}})
            .set((prefix + "_uv_tile_multiplier").c_str(), float(c + 1))
            .set((prefix + "_diffuse_color").c_str(), float3{{float(c), float(c), float(c)}});
    }
    const auto item = texture_names({{"blend_map", "blend.dds"},
                                     {"channel_r_diffuse", "r.dds"},
                                     {"channel_r_normal", "r_n.dds"},
                                     {"channel_g_diffuse", "g.dds"},
                                     {"channel_g_normal", "g_n.dds"}});
    const struct {
        int channels;
        std::vector<int> slots;
    } rows[] = {{2, {13, 14, 15, 18, 19}}, {0, {13}}, {1, {13, 14, 18}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.channels);
        node.set("channel_use_count", r.channels);
        const auto inputs = make_rgba_blend_shader_inputs(symbols, *node, lookup(item), "rock");
        resource_table_desc desc(0);
        inputs->textures().add_to(desc);
        EXPECT_EQ(slots_set(desc), r.slots);
        EXPECT_EQ(constant_names(inputs->updaters()),
                  (std::vector<std::string>{"RgbaBlendDiffuseColor", "RgbaBlendUVOffset", "RgbaBlendUVTileMultiplier"}));
        // Four elements whatever the count.
        float multipliers[16] = {};
        constant_writer w(reinterpret_cast<std::uint8_t*>(multipliers), sizeof multipliers);
        EXPECT_EQ(inputs->updaters().find(symbols.get("RgbaBlendUVTileMultiplier"))->write(w), 64);
        EXPECT_EQ(multipliers[12], 4.0f);
    }
    EXPECT_EQ(loader.requested.front(), "blend.zelasset");
    EXPECT_EQ(loader.requested[1], "r.zelasset");
    EXPECT_EQ(loader.requested[2], "r_n.zelasset");

    // The twelve channel parameters are needed even without channels.
    node.set("channel_use_count", 0);
    node.remove("channel_a_diffuse_color");
    EXPECT_EQ(zel::testing::error_message([&] { make_rgba_blend_shader_inputs(symbols, *node, lookup(item), "rock"); }),
              "Parameter \"channel_a_diffuse_color\" not found.");
}

TEST_F(MaterialInputs, RgbaBlendRefusesChannelCountsBeyondFour) {
    value_node node(symbols);
    const auto item = texture_names({{"blend_map", "blend.dds"}});
    for (const int count : {5, -1, 1000}) {
        node.set("channel_use_count", count);
        const std::string message = zel::testing::error_message(
            [&] { make_rgba_blend_shader_inputs(symbols, *node, lookup(item), "marble_floor"); });
        EXPECT_NE(message.find("\"marble_floor\""), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(count)), std::string::npos) << message;
        rgba_blend_parameters record;
        EXPECT_THROW(rgba_blend_shader_inputs(symbols, count, record, "marble_floor"), graphics_error);
    }
    // Refused before any channel texture is asked for.
    EXPECT_EQ(loader.requested, (std::vector<std::string>(3, "blend.zelasset")));
}

TEST_F(MaterialInputs, TheParallaxTextureLiesBesideTheNormalMap) {
    const struct {
        const char* normal;
        const char* parallax;
    } rows[] = {
        {"rock_n.dds", "rock_pom0.tga"},
        {"rock.dds", "rock.dds_pom0.tga"},
        {"maps/wall_n.png", "maps/wall_pom0.tga"},
        {"a_n.b_n.dds", "a_pom0.tga"},  // up to the first "_n."
        {"", "_pom0.tga"},
    };
    for (const auto& r : rows) EXPECT_EQ(parallax_texture_name(r.normal), r.parallax) << r.normal;

    value_node node(symbols);
    node.set("normal", std::string("rock_n.dds")).set("displacement_scale", 0.05f);
    const auto material_item = texture_names({});
    const auto inputs = make_pom_shader_inputs(symbols, *node, lookup(material_item));
    EXPECT_EQ(loader.requested, (std::vector<std::string>{"rock_pom0.zelasset"}));
    EXPECT_EQ(inputs->texture().slot(), 5);
    EXPECT_EQ(written<float>(inputs->updaters(), "PomDisplacementScale"), 0.05f);
    node.set("normal", std::string("rock.dds"));
    make_pom_shader_inputs(symbols, *node, lookup(material_item));
    EXPECT_EQ(loader.requested.back(), "rock.dds_pom0.zelasset");
}

TEST_F(MaterialInputs, DetailConstantsWaitForTheFirstUpdate) {
    value_node node(symbols);
    node.set("diffuse_weight", 0.5f)
        .set("normal_weight", 0.25f)
        .set("diffuse_tiling", 8.0f)
        .set("normal_tiling", 4.0f)
        .set("fade_out_start", 10.0f)
        .set("fade_out_end", 25.0f);
    const auto item = texture_names({{"normal_and_diffuse_detail", "detail.dds"}});
    const auto inputs = make_texture_detail_shader_inputs(symbols, *node, lookup(item));
    EXPECT_EQ(inputs->texture().slot(), 6);
    EXPECT_EQ(written<float4>(inputs->updaters(), "DiffuseAndNormalWeightsAndTiling"), (float4{{0, 0, 0, 0}}));
    EXPECT_EQ(written<float2>(inputs->updaters(), "FadeOutStartAndLength"), (float2{{0, 0}}));
    inputs->update(1.0f);
    EXPECT_EQ(written<float4>(inputs->updaters(), "DiffuseAndNormalWeightsAndTiling"), (float4{{0.5f, 0.25f, 8, 4}}));
    EXPECT_EQ(written<float2>(inputs->updaters(), "FadeOutStartAndLength"), (float2{{10, 15}}));
    inputs->update(2.0f);  // unchanged values leave the constants clean
    EXPECT_FALSE(inputs->updaters().find(symbols.get("FadeOutStartAndLength"))->is_dirty());
}

TEST_F(MaterialInputs, GlassTermsAreValidRightAway) {
    value_node node(symbols);
    node.set("glass_visual_thickness", 3.0f).set("glass_measured_thickess", 2.0f).set("glass_incidence_reflection", 0.5f);
    const auto inputs = make_glass_shader_inputs(symbols, *node);
    EXPECT_EQ(written<float>(inputs->updaters(), "GlassR0"), 0.5f);
    EXPECT_EQ(written<float>(inputs->updaters(), "GlassParameterA"), 4.0f);
    EXPECT_EQ(written<float>(inputs->updaters(), "GlassParameterB"), 1.5f);
    // Plain float arithmetic at the edges.
    node.source<float>("glass_incidence_reflection")->set_value(1.0f);
    node.source<float>("glass_measured_thickess")->set_value(0.0f);
    inputs->update(0.0f);
    EXPECT_EQ(written<float>(inputs->updaters(), "GlassParameterA"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(written<float>(inputs->updaters(), "GlassParameterB"), std::numeric_limits<float>::infinity());
}

TEST_F(MaterialInputs, PlanetAndTextureBlendingInputs) {
    value_node node(symbols);
    node.set("luminance_normal_intensity", 2.0f)
        .set("luminance_grazing_hdr_color", float3{{1, 1, 0}})
        .set("luminance_interpolation_exponent", 3.0f)
        .set("atmosphere_scale", 1.0f)
        .set("atmosphere_interpolation_interval_scale", 1.0f)
        .set("atmosphere_hdr_color", float3{{0, 0, 1}});
    const auto planet_item = texture_names({{"luminance_cubemap", "night.dds"}});
    // The four atmosphere parameters are required though no constant reads them.
    EXPECT_EQ(zel::testing::error_message([&] { make_planet_shader_inputs(symbols, *node, lookup(planet_item)); }),
              "Parameter \"atmosphere_interpolation_exponent\" not found.");
    node.set("atmosphere_interpolation_exponent", 2.0f);
    const auto planet = make_planet_shader_inputs(symbols, *node, lookup(planet_item));
    EXPECT_EQ(planet->texture().slot(), 3);
    EXPECT_EQ(constant_names(planet->updaters()),
              (std::vector<std::string>{"LuminanceGrazingColor", "LuminanceInterpolationExponent",
                                        "LuminanceNormalIntensity"}));

    const auto blending_item = texture_names({{"displacement1", "d.dds"},
                                              {"diffuse1", "c.dds"},
                                              {"normal1", "n.dds"},
                                              {"luminance1", "l.dds"},
                                              {"detail1", "x.dds"}});
    loader.requested.clear();
    const auto blending = make_texture_blending_shader_inputs(symbols, lookup(blending_item));
    EXPECT_EQ(loader.requested, (std::vector<std::string>{"d.zelasset", "c.zelasset", "n.zelasset", "l.zelasset",
                                                          "x.zelasset"}));
    EXPECT_EQ(blending->updaters().size(), 0u);
    resource_table_desc desc(0);
    blending->textures().add_to(desc);
    EXPECT_EQ(slots_set(desc), (std::vector<int>{7, 9, 10, 11, 23}));
}

}  // namespace
}  // namespace zel::graphics::rendering
