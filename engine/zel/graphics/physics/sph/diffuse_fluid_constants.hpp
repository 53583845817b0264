#pragma once
// What the diffuse particles of a fluid start from and the three constant
// blocks their simulation and renderer read each frame, evaluated from the
// fluid's foam settings.
#include <array>
#include <cstdint>
#include <vector>

namespace zel::graphics::physics::sph {

class diffuse_fluid_parameters;

// The diffuse particle buffers' element count.
inline constexpr std::int32_t diffuse_fluid_capacity = 0x40000;

// Emission thresholds and rates (48 bytes).
struct diffuse_fluid_emission_block {
    float trapped_air_min;
    float trapped_air_max;  // at least trapped_air_min + 0.001
    float trapped_air_particles_per_second;
    std::int32_t max_particle_count;
    float wavecrest_min;
    float wavecrest_max;  // at least wavecrest_min + 0.001
    float wavecrest_particles_per_second;
    float reserved0;
    float kinetic_energy_min;
    float kinetic_energy_max;  // at least kinetic_energy_min + 0.001
    float reserved1[2];
};
static_assert(sizeof(diffuse_fluid_emission_block) == 48);

// Ageing and bubble motion (16 bytes).
struct diffuse_fluid_motion_block {
    float inverse_lifetime;
    float bubble_buoyancy;
    float bubble_advection_factor;
    float reserved;
};
static_assert(sizeof(diffuse_fluid_motion_block) == 16);

// The look of the particles (16 bytes).
struct diffuse_fluid_look_block {
    float brightness;
    float render_radius;
    float length_scale;
    float thickness;
};
static_assert(sizeof(diffuse_fluid_look_block) == 16);

struct diffuse_fluid_constants {
    diffuse_fluid_emission_block emission;
    diffuse_fluid_motion_block motion;
    diffuse_fluid_look_block look;
};

// Element i parked at (40000, 0.01 i, 0, 0), far outside any fluid.
std::vector<std::array<float, 4>> diffuse_fluid_initial_positions(std::int32_t capacity = diffuse_fluid_capacity);
// Two groups of (4, 0, 1, 0): the counters' starting words.
inline constexpr std::array<std::uint32_t, 8> diffuse_fluid_initial_counters{4, 0, 1, 0, 4, 0, 1, 0};

// The three blocks from the settings' current values. The lifetime and
// particle count were checked when the settings were built.
void update_diffuse_fluid_constants(diffuse_fluid_constants& out, const diffuse_fluid_parameters& parameters);

}  // namespace zel::graphics::physics::sph
