#pragma once
// The pressure-solver scale of a fluid region: n / (|S|^2 + Q) over the
// kernel gradients of a cubic lattice of number density n inside the
// smoothing length h (S their sum, Q the sum of their squared lengths).
// The sum visits about (4 r + 1)^3 lattice points for a kernel radius r, so
// the factor is kept and recomputed only when h or n change.
#include <cstdint>

namespace zel::graphics::physics::sph {

class fluid_lattice_factor {
public:
    // Lattice points per axis either side of the origin for the largest
    // kernel radius fluid_parameters accepts (2 r, rounded up, plus one for
    // the rounding of h * cbrt(n)).
    static constexpr std::int64_t max_half_extent = 33;

    // The factor for smoothing length h and number density n, both above 0;
    // the kept value when both equal the previous call's. A lattice wider
    // than max_half_extent (a kernel radius animated past the accepted
    // range) or h or n not above 0 throws exceptions::any_error naming
    // "kernel_radius" or "rest_density".
    float value(float h, float n);

    // The sum itself, without keeping it.
    static float compute(float h, float n);

private:
    bool valid_ = false;
    float h_ = 0.0f;
    float n_ = 0.0f;
    float factor_ = 0.0f;
};

}  // namespace zel::graphics::physics::sph
