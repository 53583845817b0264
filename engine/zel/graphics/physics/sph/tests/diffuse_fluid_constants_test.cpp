// The diffuse particles' starting data and constant blocks from a foam's
// settings, with threshold pairs given in either order.
#include "engine/zel/graphics/physics/sph/diffuse_fluid_constants.hpp"

#include <gtest/gtest.h>

#include "engine/zel/graphics/physics/sph/diffuse_fluid_parameters.hpp"
#include "engine/zel/graphics/physics/sph/tests/fluid_parameter_fixtures.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"

namespace zel::graphics::physics::sph {
namespace {

using rendering::testing::node_builder;
using testing::full_foam;
using vector2 = math::vector<float, 2>;

class DiffuseFluidConstants : public ::testing::Test {
protected:
    diffuse_fluid_constants compute(const node_builder& b) {
        const diffuse_fluid_parameters parameters(symbols, node, *b.node());
        diffuse_fluid_constants c{};
        update_diffuse_fluid_constants(c, parameters);
        return c;
    }
    symbol_table symbols;
    rendering::item_node node{"surf"};
};

TEST_F(DiffuseFluidConstants, ParticlesStartParkedFarAwayWithTwoCounterGroups) {
    const auto positions = diffuse_fluid_initial_positions();
    ASSERT_EQ(positions.size(), 262144u);
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{262143}})
        EXPECT_EQ(positions[i], (std::array<float, 4>{40000.0f, 0.01f * float(i), 0.0f, 0.0f})) << i;
    EXPECT_EQ(diffuse_fluid_initial_counters, (std::array<std::uint32_t, 8>{4, 0, 1, 0, 4, 0, 1, 0}));
}

TEST_F(DiffuseFluidConstants, TheBlocksScaleTheSettings) {
    // Thresholds (5, 20), (2, 8), (1, 4); lifetime 3; the rest 1.
    const diffuse_fluid_constants c = compute(full_foam(symbols));
    EXPECT_FLOAT_EQ(c.emission.trapped_air_min, 100.0f);
    EXPECT_FLOAT_EQ(c.emission.trapped_air_max, 400.0f);
    EXPECT_FLOAT_EQ(c.emission.trapped_air_particles_per_second, 1000.0f);
    EXPECT_EQ(c.emission.max_particle_count, 65536);
    EXPECT_FLOAT_EQ(c.emission.wavecrest_min, 10.0f);
    EXPECT_FLOAT_EQ(c.emission.wavecrest_max, 40.0f);
    EXPECT_FLOAT_EQ(c.emission.wavecrest_particles_per_second, 500.0f);
    EXPECT_FLOAT_EQ(c.emission.kinetic_energy_min, 0.0003f);
    // 4 x 0.0003 lies less than 0.001 above the lower bound.
    EXPECT_FLOAT_EQ(c.emission.kinetic_energy_max, 0.0003f + 0.001f);
    EXPECT_FLOAT_EQ(c.motion.inverse_lifetime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.motion.bubble_buoyancy, 10.0f);
    EXPECT_FLOAT_EQ(c.motion.bubble_advection_factor, 1.0f);
    EXPECT_FLOAT_EQ(c.look.brightness, 1.0f);
    EXPECT_FLOAT_EQ(c.look.render_radius, 0.01f);
    EXPECT_FLOAT_EQ(c.look.length_scale, 1.0f);
    EXPECT_FLOAT_EQ(c.look.thickness, 1.0f);
}

TEST_F(DiffuseFluidConstants, AnUpperThresholdBelowTheLowerSitsJustAboveIt) {
    node_builder b = full_foam(symbols);
    b.constant("trapped_air_thresholds", vector2{{5.0f, 1.0f}})
        .constant("wavecrest_thresholds", vector2{{2.0f, 2.0f}})
        .constant("kinetic_energy_thresholds", vector2{{10.0f, 0.0f}});
    const diffuse_fluid_constants c = compute(b);
    EXPECT_FLOAT_EQ(c.emission.trapped_air_max, 100.0f + 0.001f);
    EXPECT_FLOAT_EQ(c.emission.wavecrest_max, 10.0f + 0.001f);
    EXPECT_FLOAT_EQ(c.emission.kinetic_energy_min, 0.003f);
    EXPECT_FLOAT_EQ(c.emission.kinetic_energy_max, 0.004f);
}

}  // namespace
}  // namespace zel::graphics::physics::sph
