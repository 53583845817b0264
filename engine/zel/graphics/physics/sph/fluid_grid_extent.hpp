#pragma once
// The box and cell count of a fluid region's simulation grid.
#include <array>
#include <cstdint>

namespace zel::graphics::physics::sph {

struct fluid_grid_extent {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    float cell_size = 0.0f;
    // Cells along the longest axis.
    std::uint64_t cell_count = 0;
};

// Cells of 1.02 x spacing around the box (centre +- half extents) with one
// cell of margin, two on +x; in single precision throughout. A spacing
// that is not a positive finite number has no cells: throws
// zel::exceptions::any_error naming it.
fluid_grid_extent& compute_fluid_grid_extent(fluid_grid_extent& out, const std::array<float, 3>& centre,
                                             const std::array<float, 3>& half_extents, float spacing);

}  // namespace zel::graphics::physics::sph
