// The lattice factor against a plain double-precision sum written here,
// its caching, and the lattices it refuses to walk.
#include "engine/zel/graphics/physics/sph/fluid_lattice_factor.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics::physics::sph {
namespace {

// n / (|S|^2 + Q) over the spiky-kernel gradients of the lattice points
// within h, straight from the definition.
double reference_factor(double h, double n) {
    const double a = std::cbrt(n);
    const int m = static_cast<int>(std::ceil(2.0 * h * a));
    const double pi = 3.14159265358979323846;
    const double c = -45.0 / (pi * std::pow(h, 6.0));
    double s[3] = {0.0, 0.0, 0.0};
    double q = 0.0;
    for (int i = -m; i <= m; ++i)
        for (int j = -m; j <= m; ++j)
            for (int k = -m; k <= m; ++k) {
                const double p[3] = {i / a, j / a, k / a};
                const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (l <= 0.0 || l >= h) continue;
                for (int d = 0; d < 3; ++d) {
                    const double g = (h - l) * (h - l) * c / l * p[d];
                    s[d] += g;
                    q += g * g;
                }
            }
    return n / (s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + q);
}

TEST(FluidLatticeFactor, MatchesTheDoublePrecisionSumForBothRegionLevels) {
    // kernel_radius 4, rest_density 1000: the fine level 8 and coarse level 1.
    struct lattice {
        float h, n;
    };
    for (const lattice l : {lattice{0.2f, 8000.0f}, lattice{0.4f, 1000.0f}, lattice{0.05f, 512000.0f},
                            lattice{0.3f, 50.0f}}) {
        SCOPED_TRACE(std::to_string(l.h) + " " + std::to_string(l.n));
        const double expected = reference_factor(l.h, l.n);
        EXPECT_NEAR(fluid_lattice_factor::compute(l.h, l.n), expected, std::abs(expected) * 1e-5);
    }
}

TEST(FluidLatticeFactor, IsKeptUntilHOrNChange) {
    fluid_lattice_factor factor;
    const float first = factor.value(0.2f, 8000.0f);
    EXPECT_EQ(factor.value(0.2f, 8000.0f), first);
    EXPECT_EQ(factor.value(0.4f, 1000.0f), fluid_lattice_factor::compute(0.4f, 1000.0f));
    EXPECT_EQ(factor.value(0.4f, 2000.0f), fluid_lattice_factor::compute(0.4f, 2000.0f));
    EXPECT_EQ(factor.value(0.2f, 8000.0f), first);
}

TEST(FluidLatticeFactor, LatticesTooWideOrWithoutExtentAreRefused) {
    // Kernel radius 16 (the largest accepted) at level 8 stays within reach.
    EXPECT_NO_THROW(fluid_lattice_factor::compute(16.0f / 10.0f / 2.0f, 8000.0f));
    // Kernel radius 1000 would walk about 4000^3 points.
    EXPECT_THROW(fluid_lattice_factor::compute(1000.0f / 10.0f, 1000.0f), exceptions::any_error);
    EXPECT_THROW(fluid_lattice_factor::compute(0.0f, 1000.0f), exceptions::any_error);
    EXPECT_THROW(fluid_lattice_factor::compute(0.2f, 0.0f), exceptions::any_error);
    EXPECT_THROW(fluid_lattice_factor::compute(0.2f, -1.0f), exceptions::any_error);
}

}  // namespace
}  // namespace zel::graphics::physics::sph
