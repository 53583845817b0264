#include "engine/zel/graphics/physics/sph/diffuse_fluid_constants.hpp"

#include <algorithm>

#include "engine/zel/graphics/physics/sph/diffuse_fluid_parameters.hpp"
#include "engine/zel/graphics/physics/sph/parameter_current_value.hpp"

namespace zel::graphics::physics::sph {
namespace {

// The scaled bounds of a threshold pair, the upper kept above the lower.
void scaled_thresholds(const diffuse_fluid_parameters::vector2& pair, float scale, float& low, float& high) {
    low = pair[0] * scale;
    high = std::max(low + 0.001f, pair[1] * scale);
}

}  // namespace

std::vector<std::array<float, 4>> diffuse_fluid_initial_positions(std::int32_t capacity) {
    std::vector<std::array<float, 4>> positions(static_cast<std::size_t>(std::max(capacity, 0)));
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = {40000.0f, 0.01f * static_cast<float>(i), 0.0f, 0.0f};
    return positions;
}

void update_diffuse_fluid_constants(diffuse_fluid_constants& out, const diffuse_fluid_parameters& parameters) {
    diffuse_fluid_emission_block& a = out.emission;
    scaled_thresholds(current_value(parameters.trapped_air_thresholds), 20.0f, a.trapped_air_min, a.trapped_air_max);
    a.trapped_air_particles_per_second = current_value(parameters.trapped_air_particles_per_second);
    a.max_particle_count = current_value(parameters.max_particle_count);
    scaled_thresholds(current_value(parameters.wavecrest_thresholds), 5.0f, a.wavecrest_min, a.wavecrest_max);
    a.wavecrest_particles_per_second = current_value(parameters.wavecrest_particles_per_second);
    a.reserved0 = 0.0f;
    scaled_thresholds(current_value(parameters.kinetic_energy_thresholds), 0.0003f, a.kinetic_energy_min,
                      a.kinetic_energy_max);
    a.reserved1[0] = a.reserved1[1] = 0.0f;

    // The settings refuse a lifetime not above 0 at time 0; an animated one
    // that reaches 0 later stops ageing instead of dividing by zero.
    const float lifetime = current_value(parameters.lifetime);
    out.motion.inverse_lifetime = lifetime > 0.0f ? 1.0f / lifetime : 0.0f;
    out.motion.bubble_buoyancy = current_value(parameters.bubble_buoyancy_factor) * 10.0f;
    out.motion.bubble_advection_factor = current_value(parameters.bubble_advection_factor);
    out.motion.reserved = 0.0f;

    out.look.brightness = current_value(parameters.brightness);
    out.look.render_radius = current_value(parameters.render_radius) * 0.01f;
    out.look.length_scale = current_value(parameters.length_scale);
    out.look.thickness = current_value(parameters.thickness);
}

}  // namespace zel::graphics::physics::sph
