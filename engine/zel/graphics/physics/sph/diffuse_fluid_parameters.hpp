#pragma once
// The settings of a fluid's diffuse particles (spray, foam and bubbles),
// bound to the children of its "zel_foam" parameter node. The fluid system
// owns the set; the diffuse particles and their renderer read it.
#include <cstdint>
#include <map>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {
class item_node;
}

namespace zel::graphics::physics::sph {

class diffuse_fluid_parameters {
public:
    using vector2 = math::vector<float, 2>;

    // The diffuse particle buffers hold at most this many particles.
    static constexpr std::int32_t max_diffuse_particle_count = 262144;

    // Binds the fourteen settings of `foam` (the "zel_foam" child); a
    // missing one throws parameter_not_found naming it. A "lifetime" not
    // above 0 (it is divided by) or a "max_particle_count" outside
    // [0, max_diffuse_particle_count] (values at time 0) throws
    // exceptions::any_error naming the parameter and the fluid. `node` must
    // outlive the set.
    diffuse_fluid_parameters(symbol_table& symbols, const rendering::item_node& node, const parameter_node& foam);
    diffuse_fluid_parameters(const diffuse_fluid_parameters&) = delete;
    diffuse_fluid_parameters& operator=(const diffuse_fluid_parameters&) = delete;

    const rendering::item_node& node() const { return *node_; }
    // No diffuse setting is advanced by the fluid system: always empty.
    const std::map<symbol, parameter_base*>& animated_parameters() const { return animated_; }

    struct names {
        explicit names(symbol_table& symbols);
        symbol is_enabled, trapped_air_thresholds, trapped_air_particles_per_second, wavecrest_thresholds,
            wavecrest_particles_per_second, kinetic_energy_thresholds, max_particle_count, lifetime,
            bubble_buoyancy_factor, bubble_advection_factor, brightness, render_radius, length_scale, thickness;
    };

private:
    const rendering::item_node* node_;

public:
    const names name;

    parameter<bool> is_enabled;
    parameter<vector2> trapped_air_thresholds;
    parameter<float> trapped_air_particles_per_second;
    parameter<vector2> wavecrest_thresholds;
    parameter<float> wavecrest_particles_per_second;
    parameter<vector2> kinetic_energy_thresholds;
    parameter<int> max_particle_count;
    parameter<float> lifetime;
    parameter<float> bubble_buoyancy_factor;
    parameter<float> bubble_advection_factor;
    parameter<float> brightness;
    parameter<float> render_radius;
    parameter<float> length_scale;
    parameter<float> thickness;

private:
    std::map<symbol, parameter_base*> animated_;
};

}  // namespace zel::graphics::physics::sph
