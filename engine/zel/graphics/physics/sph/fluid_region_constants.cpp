#include "engine/zel/graphics/physics/sph/fluid_region_constants.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/zel/graphics/physics/sph/fluid_lattice_factor.hpp"
#include "engine/zel/graphics/physics/sph/fluid_parameters.hpp"
#include "engine/zel/graphics/physics/sph/parameter_current_value.hpp"

namespace zel::graphics::physics::sph {
namespace {

constexpr float pi = 3.14159265358979f;

}  // namespace

void update_fluid_region_constants(fluid_region_constants& out, const fluid_parameters& parameters,
                                   std::int32_t level, const fluid_grid_extent& grid,
                                   std::int32_t boundary_particle_count, float frame_time,
                                   fluid_lattice_factor& lattice) {
    const float levels = static_cast<float>(level);
    const float rest_density = current_value(parameters.rest_density);
    const float h = current_value(parameters.kernel_radius) / std::cbrt(rest_density) / std::cbrt(levels);
    const float n = levels * rest_density;
    const float h2 = h * h;
    const float h3 = h2 * h;
    const float h6 = h3 * h3;
    const float h9 = h6 * h3;

    out.capacity = fluid_region_capacity;
    out.smoothing_length = h;
    out.number_density = n;
    out.inverse_number_density = 1.0f / n;
    out.smoothing_length_squared = h2;
    out.smoothing_length_cubed = h3;
    out.poly6_factor = 0.004973592f * 315.0f / h9;
    out.spiky_gradient_factor = -14.323944f / h6;
    out.cohesion_factor = 10.185916f / h9;
    out.scaled_h6 = h6 * 0.015625f;
    out.particle_radius = std::cbrt(2.3561945f / n);
    out.inverse_level = 1.0f / levels;
    for (int axis = 0; axis < 3; ++axis) {
        out.grid_min[axis] = grid.min[axis];
        out.grid_max[axis] = grid.max[axis];
    }
    out.cell_size_squared = grid.cell_size * grid.cell_size;
    out.boundary_particle_count = boundary_particle_count;
    out.cell_size = grid.cell_size;
    out.inverse_cell_size = 1.0f / grid.cell_size;
    out.particle_render_radius = current_value(parameters.particle_render_radius);
    out.boundary_group_count = std::max(boundary_particle_count - 1, 0) / 512 + 1;
    const auto cells = static_cast<std::int32_t>(grid.cell_count);
    out.grid_cells = cells;
    out.grid_cells_squared = cells * cells;
    out.grid_cells_cubed = cells * cells * cells;
    out.hash_table_bin_count = current_value(parameters.hash_table_bin_count);
    out.poly6_laplacian_factor = 0.004973592f * -1890.0f / h9;
    out.lattice_factor = lattice.value(h, n);
    switch (current_value(parameters.solver_type)) {
        case 0:
            out.inverse_kernel_at_zero =
                h2 > 0.0f ? 1.0f / (out.poly6_factor * h6) : std::numeric_limits<float>::infinity();
            break;
        case 1:
            out.inverse_kernel_at_zero = 1.0f / (8.0f / (pi * h3));
            break;
        default:
            out.inverse_kernel_at_zero = 0.0f;
            break;
    }
    out.smoothing_length_squared_again = h2;
    out.particle_group_count = (fluid_region_capacity - 1) / 16 + 1;
    out.adhesion = current_value(parameters.adhesion);
    out.reserved[0] = out.reserved[1] = 0.0f;
    const float step = current_value(parameters.time_step);
    const float dt = level == 1 ? step : step * 0.6666667f / std::cbrt(levels);
    out.time_step = dt;
    out.inverse_time_step = dt == 0.0f ? 0.0f : 1.0f / dt;
    out.inverse_time_step_squared = out.inverse_time_step * out.inverse_time_step;
    out.frame_time = frame_time;
    out.substep_mode = level == 1 ? 0 : 2;
    out.padding[0] = out.padding[1] = out.padding[2] = 0;
}

}  // namespace zel::graphics::physics::sph
