// A fluid's, its foam's and its emitters' settings read from parameter
// nodes built in code: defaults, the warm-up diagnostics, the registries,
// missing settings and the values that are refused.
#include "engine/zel/graphics/physics/sph/fluid_parameters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/physics/sph/diffuse_fluid_parameters.hpp"
#include "engine/zel/graphics/physics/sph/fluid_emitter_parameters.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/physics/sph/tests/fluid_parameter_fixtures.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::physics::sph {
namespace {

using rendering::testing::node_builder;
using testing::full_fluid;
using testing::full_foam;
using vector2 = math::vector<float, 2>;
using vector3 = math::vector<float, 3>;

std::string message_of(const std::function<void()>& build) {
    try {
        build();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

class FluidParameters : public ::testing::Test {
protected:
    std::unique_ptr<fluid_parameters> build(const node_builder& b) {
        return std::make_unique<fluid_parameters>(symbols, node, *b.node());
    }
    std::unique_ptr<diffuse_fluid_parameters> build_foam(const node_builder& b) {
        return std::make_unique<diffuse_fluid_parameters>(symbols, node, *b.node());
    }
    symbol_table symbols;
    rendering::item_node node{"harbour_water"};
    zel::testing::log_capture log;
};

TEST_F(FluidParameters, TheDistanceFieldCellSizeIsAHundredthOfTheChildOrATenth) {
    EXPECT_FLOAT_EQ(build(full_fluid(symbols))->distance_field_cell_size(), 0.1f);
    node_builder b = full_fluid(symbols);
    b.constant("distance_field_cell_size", 5.0f);
    EXPECT_FLOAT_EQ(build(b)->distance_field_cell_size(), 0.05f);
}

TEST_F(FluidParameters, OnlyALongOrADisallowedWarmUpIsLogged) {
    struct warmup_case {
        bool enabled;
        float warmup;
        std::vector<std::string> messages;
    };
    const warmup_case cases[] = {
        {true, 2.0f, {}},
        {true, 2.5f, {"Long warmup time for particle system: harbour_water 2.5"}},
        {true, 0.0f, {}},
        {false, 0.0f, {}},
        {false, 0.5f, {"Warmup time not allowed for particle system: harbour_water 0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + " " + std::to_string(c.warmup));
        zel::testing::log_capture captured;
        node_builder b = full_fluid(symbols);
        // Only the state at time 0 counts.
        b.animated<bool>("is_enabled", [enabled = c.enabled](float t) { return t == 0.0f ? enabled : !enabled; })
            .constant("warmup_time", c.warmup);
        const auto fluid = build(b);
        EXPECT_EQ(captured.messages(), c.messages);
    }
}

TEST_F(FluidParameters, TheRegistryHoldsTheFiveAnimatedParametersAndFollowsTheTree) {
    node_builder b = full_fluid(symbols);
    b.animated<float>("kernel_radius", [](float t) { return 2.0f + t; });
    const auto fluid = build(b);
    std::vector<std::string> names;
    for (const auto& [name, p] : fluid->animated_parameters()) names.push_back(symbols.name(name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cast_shadow", "damping", "is_enabled", "kernel_radius",
                                               "warmup_time"}));
    EXPECT_EQ(fluid->animated_parameters().at(symbols.get("kernel_radius")), &fluid->kernel_radius);
    // Advancing the registry entry moves the parameter the system reads.
    fluid->animated_parameters().at(symbols.get("kernel_radius"))->update(1.5f);
    EXPECT_FLOAT_EQ(fluid->kernel_radius.source()->value(), 3.5f);
}

TEST_F(FluidParameters, OptionalSettingsTakeTheirDefaults) {
    const auto fluid = build(full_fluid(symbols));
    EXPECT_FALSE(value_at(fluid->enable_multiscale, 0.0f));
    EXPECT_FALSE(value_at(fluid->cast_shadow, 0.0f));
    EXPECT_FALSE(value_at(fluid->enable_multiscale_visibility, 0.0f));
    EXPECT_EQ(value_at(fluid->multiscale_relax_time, 0.0f), 0.0f);
    EXPECT_EQ(value_at(fluid->hash_table_bin_count, 0.0f), 65536);
    EXPECT_EQ(&fluid->node(), &node);

    node_builder b = full_fluid(symbols);
    b.constant("enable_multiscale", true).constant("cast_shadow", true);
    const auto multiscale = build(b);
    EXPECT_TRUE(value_at(multiscale->enable_multiscale, 0.0f));
    EXPECT_TRUE(value_at(multiscale->cast_shadow, 0.0f));
}

TEST_F(FluidParameters, AMissingRequiredSettingIsNamed) {
    for (const char* missing : {"no_advance", "is_enabled", "hash_table_bin_count", "scalar_visualization_mode"}) {
        SCOPED_TRACE(missing);
        node_builder b = full_fluid(symbols);
        b.without(missing);
        EXPECT_EQ(message_of([&] { build(b); }), "Parameter \"" + std::string(missing) + "\" not found.");
        EXPECT_THROW(build(b), parameter_not_found);
    }
}

TEST_F(FluidParameters, ValuesTheSimulationCannotUseAreRefusedByName) {
    struct refusal {
        const char* name;
        std::function<void(node_builder&)> set;
        const char* expected;  // empty when the value is accepted
    };
    const refusal cases[] = {
        {"rest_density 0", [](node_builder& b) { b.constant("rest_density", 0.0f); }, "\"rest_density\" is 0"},
        {"rest_density -1", [](node_builder& b) { b.constant("rest_density", -1.0f); }, "\"rest_density\" is -1"},
        {"kernel_radius 0", [](node_builder& b) { b.constant("kernel_radius", 0.0f); }, "\"kernel_radius\" is 0"},
        {"kernel_radius 1000", [](node_builder& b) { b.constant("kernel_radius", 1000.0f); },
         "\"kernel_radius\" is 1000"},
        {"kernel_radius 16", [](node_builder& b) { b.constant("kernel_radius", 16.0f); }, ""},
        {"hash_table_bin_count 2^25", [](node_builder& b) { b.constant("hash_table_bin_count", 1 << 25); },
         "\"hash_table_bin_count\" is 33554432"},
        {"hash_table_bin_count 2^25 - 1",
         [](node_builder& b) { b.constant("hash_table_bin_count", (1 << 25) - 1); }, ""},
        {"hash_table_bin_count 0", [](node_builder& b) { b.constant("hash_table_bin_count", 0); },
         "\"hash_table_bin_count\" is 0"},
        {"hash_table_bin_count 1", [](node_builder& b) { b.constant("hash_table_bin_count", 1); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node_builder b = full_fluid(symbols);
        c.set(b);
        const std::string message = message_of([&] { build(b); });
        if (*c.expected == 0) {
            EXPECT_EQ(message, "(no error)");
        } else {
            EXPECT_EQ(message.rfind("Fluid harbour_water: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_THROW(build(b), exceptions::any_error);
        }
    }
}

TEST_F(FluidParameters, FoamReadsItsFourteenSettingsWithTwoComponentThresholds) {
    node_builder b = full_foam(symbols);
    const auto foam = build_foam(b);
    EXPECT_EQ(value_at(foam->trapped_air_thresholds, 0.0f), (vector2{{5.0f, 20.0f}}));
    EXPECT_EQ(value_at(foam->kinetic_energy_thresholds, 0.0f), (vector2{{1.0f, 4.0f}}));
    EXPECT_EQ(value_at(foam->max_particle_count, 0.0f), 65536);
    EXPECT_TRUE(foam->animated_parameters().empty());
    // The two-component parameter follows a source replaced on its child.
    b.node()->find(symbols.get("wavecrest_thresholds"))
        ->set_source(std::make_shared<basic_parameter_source<vector2>>(vector2{{3.0f, 9.0f}}));
    EXPECT_EQ(value_at(foam->wavecrest_thresholds, 0.0f), (vector2{{3.0f, 9.0f}}));
}

TEST_F(FluidParameters, FoamWithoutASettingOrWithUnusableValuesIsRefused) {
    node_builder missing = full_foam(symbols);
    missing.without("trapped_air_thresholds");
    EXPECT_EQ(message_of([&] { build_foam(missing); }), "Parameter \"trapped_air_thresholds\" not found.");

    struct refusal {
        const char* name;
        std::function<void(node_builder&)> set;
        const char* expected;
    };
    const refusal cases[] = {
        {"lifetime 0", [](node_builder& b) { b.constant("lifetime", 0.0f); },
         "Fluid harbour_water: foam \"lifetime\" is 0, it must be a finite number above 0"},
        {"max_particle_count 262145", [](node_builder& b) { b.constant("max_particle_count", 262145); },
         "Fluid harbour_water: foam \"max_particle_count\" is 262145, it must lie from 0 to 262144"},
        {"max_particle_count -1", [](node_builder& b) { b.constant("max_particle_count", -1); },
         "Fluid harbour_water: foam \"max_particle_count\" is -1, it must lie from 0 to 262144"},
        {"max_particle_count 262144", [](node_builder& b) { b.constant("max_particle_count", 262144); },
         "(no error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node_builder b = full_foam(symbols);
        c.set(b);
        EXPECT_EQ(message_of([&] { build_foam(b); }), c.expected);
    }
}

// Emitter nodes whose items carry a "zel_fluid_emitter" child.
class FluidEmitterParameters : public ::testing::Test {
protected:
    rendering::item_node* add_node(const std::string& name, std::shared_ptr<parameter_node> emitter) {
        auto n = std::make_shared<rendering::item_node>(name);
        auto parameters = std::make_shared<parameter_node>();
        if (emitter) parameters->set_child(symbols.get("zel_fluid_emitter"), std::move(emitter));
        n->set_item(std::make_shared<rendering::item>(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                                      std::vector<std::shared_ptr<rendering::decal>>{},
                                                      parameters));
        nodes_.push_back(n);
        return n.get();
    }
    std::shared_ptr<parameter_node> emitter(float speed) {
        node_builder b(symbols);
        b.constant("is_enabled", true)
            .constant("min_lifetime", 1.0f)
            .constant("max_lifetime", 2.0f)
            .constant("speed", speed)
            .constant("random_velocity", vector3{{0.1f, 0.0f, 0.1f}});
        return b.node();
    }
    std::vector<rendering::item_node*> emitters(int count) {
        std::vector<rendering::item_node*> out;
        for (int i = 0; i < count; ++i) out.push_back(add_node("emitter" + std::to_string(i), emitter(float(i))));
        return out;
    }
    symbol_table symbols;
    std::vector<std::shared_ptr<rendering::item_node>> nodes_;
};

TEST_F(FluidEmitterParameters, SixteenEmittersBuildInOrder) {
    const auto list = emitters(16);
    const fluid_emitter_parameters set(symbols, list);
    ASSERT_EQ(set.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(set.emitter(i).index, i);
        EXPECT_EQ(&set.node(i), list[i]);
        EXPECT_FLOAT_EQ(value_at(set.emitter(i).speed, 0.0f), float(i));
    }
}

TEST_F(FluidEmitterParameters, ASeventeenthEmitterIsRefused) {
    const auto list = emitters(17);
    EXPECT_EQ(message_of([&] { fluid_emitter_parameters set(symbols, list); }),
              "16 is set as the maximum fluid emitter count, more emitters not supported!");
    EXPECT_THROW(fluid_emitter_parameters(symbols, list), exceptions::any_error);
}

TEST_F(FluidEmitterParameters, TheRegistryHoldsFiveEntriesPerEmitterOrderedByIndex) {
    const fluid_emitter_parameters set(symbols, emitters(2));
    const auto& registry = set.animated_parameters();
    ASSERT_EQ(registry.size(), 10u);
    std::vector<std::uint64_t> indices;
    for (const auto& [key, p] : registry) indices.push_back(key.first);
    EXPECT_EQ(indices, (std::vector<std::uint64_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(registry.at({1, symbols.get("speed")}), &set.emitter(1).speed);
    EXPECT_EQ(registry.at({0, symbols.get("random_velocity")}), &set.emitter(0).random_velocity);
}

TEST_F(FluidEmitterParameters, ANodeWithoutEmitterSettingsKeepsItsIndexButAddsNoEmitter) {
    std::vector<rendering::item_node*> list{add_node("a", emitter(1.0f)), add_node("plain", nullptr),
                                            add_node("b", emitter(2.0f))};
    const fluid_emitter_parameters set(symbols, list);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.emitter(1).index, 2u);
    EXPECT_EQ(&set.node(1), list[2]);
}

TEST_F(FluidEmitterParameters, AMissingEmitterSettingIsNamed) {
    node_builder b(symbols);
    b.constant("is_enabled", true).constant("min_lifetime", 1.0f).constant("max_lifetime", 2.0f).constant(
        "random_velocity", vector3{});
    const std::vector<rendering::item_node*> list{add_node("a", b.node())};
    EXPECT_EQ(message_of([&] { fluid_emitter_parameters set(symbols, list); }), "Parameter \"speed\" not found.");
}

}  // namespace
}  // namespace zel::graphics::physics::sph
