#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/physics/sph/fluid_grid_extent.hpp"

namespace {

using namespace zel::graphics::physics::sph;

TEST(FluidGridExtent, PadsTheBoxByACellAndCountsCellsAlongTheLongestAxis) {
    fluid_grid_extent extent;
    EXPECT_EQ(&compute_fluid_grid_extent(extent, {0, 0, 0}, {1, 1, 1}, 0.1f), &extent);
    EXPECT_FLOAT_EQ(extent.cell_size, 0.102f);
    EXPECT_FLOAT_EQ(extent.min[0], -1.102f);
    EXPECT_FLOAT_EQ(extent.max[0], 1.204f);
    for (int axis : {1, 2}) {
        EXPECT_FLOAT_EQ(extent.min[axis], -1.102f);
        EXPECT_FLOAT_EQ(extent.max[axis], 1.102f);
    }
    // 2.306 rounds up to 3: trunc(3 / 0.102) = 29.
    EXPECT_EQ(extent.cell_count, 29u);

    // A long z axis decides the count: 20.204 -> 21 -> 205 cells.
    compute_fluid_grid_extent(extent, {5, -2, 1}, {0.5f, 0.5f, 10}, 0.1f);
    EXPECT_FLOAT_EQ(extent.min[2], 1 - 10 - 0.102f);
    EXPECT_EQ(extent.cell_count, 205u);
}

TEST(FluidGridExtent, RefusesASpacingWithoutCells) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float spacing : {0.0f, -0.1f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(spacing);
        fluid_grid_extent extent;
        extent.cell_count = 7;
        try {
            compute_fluid_grid_extent(extent, {0, 0, 0}, {1, 1, 1}, spacing);
            ADD_FAILURE() << "computed";
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_NE(std::string(e.what()).find("Fluid particle spacing must be a positive finite number"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(extent.cell_count, 7u);
    }
}

}  // namespace
