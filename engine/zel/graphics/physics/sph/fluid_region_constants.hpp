#pragma once
// The 176-byte constant block of one fluid region, as the simulation and
// surface shaders read it, and its computation from the fluid's settings
// (their current values), the region's level and grid, its boundary
// particle count and the frame time.
#include <cstdint>

#include "engine/zel/graphics/physics/sph/fluid_grid_extent.hpp"

namespace zel::graphics::physics::sph {

class fluid_lattice_factor;
class fluid_parameters;

struct fluid_region_constants {
    std::int32_t capacity;                      // N
    float smoothing_length;                     // h
    float number_density;                       // n = L * rest_density
    float inverse_number_density;               // 1 / n
    float smoothing_length_squared;             // h^2
    float smoothing_length_cubed;               // h^3
    float poly6_factor;                         // 315 / (64 pi h^9)
    float spiky_gradient_factor;                // -45 / (pi h^6)
    float cohesion_factor;                      // 32 / (pi h^9)
    float scaled_h6;                            // h^6 / 64
    float particle_radius;                      // cbrt(2.3561945 / n)
    float inverse_level;                        // 1 / L
    float grid_min[3];
    float cell_size_squared;
    float grid_max[3];
    std::int32_t boundary_particle_count;
    float cell_size;
    float inverse_cell_size;
    float particle_render_radius;
    std::int32_t boundary_group_count;          // groups of 512, at least 1
    std::int32_t grid_cells;                    // G
    std::int32_t grid_cells_squared;            // G^2
    std::int32_t grid_cells_cubed;              // G^3
    std::int32_t hash_table_bin_count;
    float poly6_laplacian_factor;               // -1890 / (64 pi h^9)
    float lattice_factor;
    float inverse_kernel_at_zero;               // by solver type
    float smoothing_length_squared_again;
    std::int32_t particle_group_count;          // groups of 16
    float adhesion;
    float reserved[2];
    float time_step;                            // dt
    float inverse_time_step;                    // 1 / dt, 0 when dt is 0
    float inverse_time_step_squared;
    float frame_time;
    std::int32_t substep_mode;                  // 0 for the coarse level 1, else 2
    std::int32_t padding[3];
};
static_assert(sizeof(fluid_region_constants) == 176);

// A region's particle capacity.
inline constexpr std::int32_t fluid_region_capacity = 0x80000;

// Every slot but the two reserved ones (left zero) and the padding. The
// lattice factor comes from `lattice`, which keeps it while h and n stay;
// its errors (a kernel radius animated out of range) pass on.
void update_fluid_region_constants(fluid_region_constants& out, const fluid_parameters& parameters,
                                   std::int32_t level, const fluid_grid_extent& grid,
                                   std::int32_t boundary_particle_count, float frame_time,
                                   fluid_lattice_factor& lattice);

}  // namespace zel::graphics::physics::sph
