// The settings every light shares: defaults, values read from the item,
// rebinding by name, and the two parameters fixed at scene building.
#include "engine/zel/graphics/rendering/light_properties.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/zel/graphics/rendering/light.hpp"
#include "engine/zel/graphics/rendering/tests/light_fixtures.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::animated_source;
using testing::constant_source;
using testing::properties_writer;

template <class T>
T now(const parameter<T>& p) {
    return light_properties::current(p);
}

float seconds_times_ten(float t) { return 10.0f * t; }
int seconds_as_count(float t) { return static_cast<int>(t) + 2; }
bool off_after_one_second(float t) { return t < 1.0f; }

class LightProperties : public ::testing::Test {
protected:
    symbol_table symbols;
};

TEST_F(LightProperties, ANodeWithoutChildrenGivesTheDefaults) {
    const parameter_node empty;
    light_properties p(symbols, empty);
    EXPECT_EQ(now(p.attenuation_mode()), 0);
    EXPECT_EQ(now(p.attenuation_texture()), "");
    EXPECT_FLOAT_EQ(now(p.falloff_exponent()), 4.0f);
    EXPECT_FLOAT_EQ(now(p.radial_falloff_relative_start()), 0.0f);
    EXPECT_FLOAT_EQ(now(p.radial_falloff_exponent()), 2.0f);
    EXPECT_TRUE(now(p.is_medium_scattering_enabled()));
    EXPECT_TRUE(now(p.is_transparents_affecting()));
    EXPECT_TRUE(now(p.is_specular_illumination_enabled()));
    EXPECT_TRUE(now(p.is_particle_illumination_enabled()));
    EXPECT_TRUE(now(p.is_particle_shadow_enabled()));
    EXPECT_FALSE(now(p.is_dynamic_gi()));
    EXPECT_FLOAT_EQ(now(p.photon_mapping_near()), 0.1f);
    EXPECT_FLOAT_EQ(now(p.photon_mapping_far()), 5.0f);
    EXPECT_FLOAT_EQ(now(p.photon_mapping_power_multiplier()), 1.0f);
    EXPECT_FLOAT_EQ(now(p.shadow_umbra_radius()), 0.03f);
    EXPECT_FLOAT_EQ(now(p.shadow_depth_bias()), 0.1f);
    EXPECT_FLOAT_EQ(now(p.shadow_map_resolution_factor()), 0.125f);
    EXPECT_EQ(now(p.csm_cascade_count()), 1);
    EXPECT_FALSE(now(p.csm_use_camera_cascades()));
    EXPECT_FLOAT_EQ(now(p.csm_first_cascade_delimiter()), 0.15f);
    EXPECT_FLOAT_EQ(now(p.csm_second_cascade_delimiter()), 0.35f);
    EXPECT_FLOAT_EQ(now(p.ambient()), 0.0f);
    EXPECT_FALSE(now(p.light_volume_enabled()));
    EXPECT_FLOAT_EQ(now(p.medium_absorption()), 0.3f);
    EXPECT_FLOAT_EQ(now(p.medium_albedo()), 1.0f);
    EXPECT_FLOAT_EQ(now(p.light_volume_tess_factor()), 1.0f);
    EXPECT_EQ(now(p.light_volume_integration_steps()), 5);
    EXPECT_EQ(now(p.light_volume_tessellation_scale_factor()), 1);
    EXPECT_FALSE(now(p.casts_rt_shadows()));
    EXPECT_EQ(p.attenuation_texture_index(), 0);
    p.set_attenuation_texture_index(7);
    EXPECT_EQ(p.attenuation_texture_index(), 7);
}

TEST_F(LightProperties, ChildrenOfTheNodeOverrideTheirDefaultsOnly) {
    const auto p = properties_writer(symbols)
                       .with("attenuation_mode", 4)
                       .with("attenuation_texture", std::string("ramp"))
                       .with("falloff_exponent", 1.5f)
                       .with("is_specular_illumination_enabled", false)
                       .with("csm_cascade_count", 3)
                       .build();
    EXPECT_EQ(now(p->attenuation_mode()), 4);
    EXPECT_EQ(now(p->attenuation_texture()), "ramp");
    EXPECT_FLOAT_EQ(now(p->falloff_exponent()), 1.5f);
    EXPECT_FALSE(now(p->is_specular_illumination_enabled()));
    EXPECT_EQ(now(p->csm_cascade_count()), 3);
    EXPECT_FLOAT_EQ(now(p->radial_falloff_exponent()), 2.0f);
    EXPECT_TRUE(now(p->is_transparents_affecting()));
}

TEST_F(LightProperties, TheTwoFixedParametersAreNotNamedForRebinding) {
    light_properties p(symbols, parameter_node());
    EXPECT_EQ(p.parameters_by_name().size(), static_cast<std::size_t>(light_properties::animated_parameter_count));
    EXPECT_EQ(p.parameters_by_name().count(symbols.get("is_transparents_affecting")), 0u);
    EXPECT_EQ(p.parameters_by_name().count(symbols.get("csm_cascade_count")), 0u);
    EXPECT_EQ(p.parameters_by_name().count(symbols.get("casts_rt_shadows")), 1u);
    // The cascade count's name is interned after all the others.
    symbol_table fresh;
    light_properties q(fresh, parameter_node());
    EXPECT_EQ(fresh.get("csm_cascade_count").index + 1, fresh.size());

    struct rebind_case {
        const char* name;
        bool taken;
    };
    const rebind_case cases[] = {
        {"is_transparents_affecting", false},
        {"csm_cascade_count", false},
        {"no_such_setting", false},
        {"color", false},
        {"shadow_depth_bias", true},
        {"attenuation_mode", true},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<parameter_source_base> source = constant_source(0.5f);
        EXPECT_EQ(p.set_parameter_source(symbols.get(c.name), source), c.taken) << c.name;
    }
    EXPECT_EQ(now(p.csm_cascade_count()), 1);
    EXPECT_TRUE(now(p.is_transparents_affecting()));
}

TEST_F(LightProperties, AReboundParameterIsEvaluatedByTheNextUpdate) {
    light_properties p(symbols, parameter_node());
    const auto bias = std::make_shared<animated_source<float>>(&seconds_times_ten);
    ASSERT_TRUE(p.set_parameter_source(symbols.get("shadow_depth_bias"), bias));
    p.update(0.25f);
    EXPECT_EQ(bias->updates, 1);
    EXPECT_FLOAT_EQ(now(p.shadow_depth_bias()), 2.5f);
    p.update(0.5f);
    EXPECT_FLOAT_EQ(now(p.shadow_depth_bias()), 5.0f);
}

TEST_F(LightProperties, TheFixedParametersAreNeverUpdatedEvenWhenAnimated) {
    const auto count = std::make_shared<animated_source<int>>(&seconds_as_count);
    const auto transparents = std::make_shared<animated_source<bool>>(&off_after_one_second);
    const auto umbra = std::make_shared<animated_source<float>>(&seconds_times_ten);
    properties_writer writer(symbols);
    writer.node->set_child(symbols.get("csm_cascade_count"), std::make_shared<parameter_node>(count));
    writer.node->set_child(symbols.get("is_transparents_affecting"), std::make_shared<parameter_node>(transparents));
    writer.node->set_child(symbols.get("shadow_umbra_radius"), std::make_shared<parameter_node>(umbra));
    const auto p = writer.build();

    p->update(3.0f);
    p->update(4.0f);
    EXPECT_EQ(count->updates, 0);
    EXPECT_EQ(transparents->updates, 0);
    EXPECT_EQ(now(p->csm_cascade_count()), 2);
    EXPECT_TRUE(now(p->is_transparents_affecting()));
    EXPECT_EQ(umbra->updates, 2);
    EXPECT_FLOAT_EQ(now(p->shadow_umbra_radius()), 40.0f);
}

TEST_F(LightProperties, TheBaseLightKnowsNoParameter) {
    testing::shadow_light l(symbols, {testing::orthographic(1.0f, 0.0f, 1.0f, true)});
    EXPECT_FALSE(l.set_parameter_source(symbols.get("shadow_depth_bias"), constant_source(1.0f)));
    EXPECT_FALSE(l.set_parameter_source(symbols.get("color"), constant_source(1.0f)));
}

}  // namespace
}  // namespace zel::graphics::rendering
