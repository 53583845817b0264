// A region's constant block computed from a fluid's settings: the
// smoothing length per level, the time steps, the solver's kernel value and
// the boundary groups.
#include "engine/zel/graphics/physics/sph/fluid_region_constants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/physics/sph/fluid_lattice_factor.hpp"
#include "engine/zel/graphics/physics/sph/fluid_parameters.hpp"
#include "engine/zel/graphics/physics/sph/tests/fluid_parameter_fixtures.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"

namespace zel::graphics::physics::sph {
namespace {

using testing::full_fluid;
using rendering::testing::node_builder;

// Slot s (numbered from 1) of the block, as the shaders see it.
template <class T>
T slot(const fluid_region_constants& c, int s) {
    T value;
    std::memcpy(&value, reinterpret_cast<const std::byte*>(&c) + 4 * (s - 1), 4);
    return value;
}

class FluidRegionConstants : public ::testing::Test {
protected:
    fluid_region_constants compute(const node_builder& b, std::int32_t level, std::int32_t boundary_count = 100,
                                   float frame_time = 1.25f) {
        const fluid_parameters parameters(symbols, node, *b.node());
        fluid_region_constants c;
        std::memset(&c, 0xff, sizeof c);
        update_fluid_region_constants(c, parameters, level, grid, boundary_count, frame_time, lattice);
        return c;
    }
    symbol_table symbols;
    rendering::item_node node{"pool"};
    fluid_grid_extent grid{{-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}, 0.25f, 24};
    fluid_lattice_factor lattice;
};

TEST_F(FluidRegionConstants, TheFineAndCoarseLevelsOfAFluid) {
    // kernel_radius 4 and rest_density 1000.
    const node_builder b = full_fluid(symbols);
    const fluid_region_constants fine = compute(b, 8);
    EXPECT_EQ(slot<std::int32_t>(fine, 1), 524288);
    EXPECT_FLOAT_EQ(slot<float>(fine, 2), 0.2f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 3), 8000.0f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 4), 1.0f / 8000.0f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 5), 0.04f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 12), 0.125f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 13), -1.0f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 19), 3.0f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 16), 0.0625f);
    EXPECT_EQ(slot<std::int32_t>(fine, 20), 100);
    EXPECT_FLOAT_EQ(slot<float>(fine, 22), 4.0f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 23), 0.5f);
    EXPECT_EQ(slot<std::int32_t>(fine, 25), 24);
    EXPECT_EQ(slot<std::int32_t>(fine, 27), 24 * 24 * 24);
    EXPECT_EQ(slot<std::int32_t>(fine, 28), 65536);
    EXPECT_FLOAT_EQ(slot<float>(fine, 30), fluid_lattice_factor::compute(0.2f, 8000.0f));
    EXPECT_EQ(slot<std::int32_t>(fine, 33), 32768);
    EXPECT_FLOAT_EQ(slot<float>(fine, 34), 0.5f);
    EXPECT_EQ(slot<float>(fine, 35), 0.0f);
    EXPECT_EQ(slot<float>(fine, 36), 0.0f);
    // Finer levels step by 2/3 of the step over cbrt(L): a third at L = 8.
    EXPECT_FLOAT_EQ(slot<float>(fine, 37), 0.01f / 3.0f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 38), 300.0f);
    EXPECT_NEAR(slot<float>(fine, 39), 90000.0f, 0.1f);
    EXPECT_FLOAT_EQ(slot<float>(fine, 40), 1.25f);
    EXPECT_EQ(slot<std::int32_t>(fine, 41), 2);

    const fluid_region_constants coarse = compute(b, 1);
    EXPECT_FLOAT_EQ(slot<float>(coarse, 2), 0.4f);
    EXPECT_FLOAT_EQ(slot<float>(coarse, 12), 1.0f);
    EXPECT_FLOAT_EQ(slot<float>(coarse, 37), 0.01f);
    EXPECT_EQ(slot<std::int32_t>(coarse, 41), 0);
}

TEST_F(FluidRegionConstants, ATimeStepOfZeroGivesZeroReciprocals) {
    node_builder b = full_fluid(symbols);
    b.constant("time_step", 0.0f);
    for (const std::int32_t level : {1, 8}) {
        const fluid_region_constants c = compute(b, level);
        EXPECT_EQ(slot<float>(c, 37), 0.0f);
        EXPECT_EQ(slot<float>(c, 38), 0.0f);
        EXPECT_EQ(slot<float>(c, 39), 0.0f);
    }
}

TEST_F(FluidRegionConstants, TheKernelValueAtZeroFollowsTheSolver) {
    struct solver_case {
        int solver;
        double expected;  // of h = 0.2
    };
    const double pi = 3.14159265358979323846;
    const double h = 0.2;
    for (const solver_case s : {solver_case{0, 64.0 * pi / 315.0 * std::pow(h, 3.0)},
                                solver_case{1, pi * h * h * h / 8.0}, solver_case{7, 0.0}}) {
        SCOPED_TRACE(s.solver);
        node_builder b = full_fluid(symbols);
        b.constant("solver_type", s.solver);
        EXPECT_NEAR(slot<float>(compute(b, 8), 31), s.expected, 1e-6);
    }
}

TEST_F(FluidRegionConstants, BoundaryParticlesCountInGroupsOf512) {
    const node_builder b = full_fluid(symbols);
    for (const auto& [count, groups] : {std::pair{0, 1}, {1, 1}, {512, 1}, {513, 2}, {524288, 1024}})
        EXPECT_EQ(slot<std::int32_t>(compute(b, 8, count), 24), groups) << count;
}

TEST_F(FluidRegionConstants, AKernelRadiusAnimatedOutOfRangeIsRefusedWhenTheFrameReachesIt) {
    node_builder b = full_fluid(symbols);
    b.animated<float>("kernel_radius", [](float t) { return t < 1.0f ? 4.0f : 500.0f; });
    const fluid_parameters parameters(symbols, node, *b.node());
    fluid_region_constants c;
    parameters.kernel_radius.source()->update(0.0f);
    update_fluid_region_constants(c, parameters, 8, grid, 0, 0.0f, lattice);
    EXPECT_FLOAT_EQ(c.smoothing_length, 0.2f);
    parameters.kernel_radius.source()->update(2.0f);
    EXPECT_THROW(update_fluid_region_constants(c, parameters, 8, grid, 0, 2.0f, lattice), exceptions::any_error);
}

}  // namespace
}  // namespace zel::graphics::physics::sph
