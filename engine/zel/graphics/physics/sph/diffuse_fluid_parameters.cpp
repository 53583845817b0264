#include "engine/zel/graphics/physics/sph/diffuse_fluid_parameters.hpp"

#include <cmath>
#include <initializer_list>
#include <utility>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::graphics::physics::sph {

diffuse_fluid_parameters::names::names(symbol_table& symbols) {
    const light_mutex::scoped_lock lock(symbols.lock());
    for (auto [target, text] : std::initializer_list<std::pair<symbol*, const char*>>{
             {&is_enabled, "is_enabled"},
             {&trapped_air_thresholds, "trapped_air_thresholds"},
             {&trapped_air_particles_per_second, "trapped_air_particles_per_second"},
             {&wavecrest_thresholds, "wavecrest_thresholds"},
             {&wavecrest_particles_per_second, "wavecrest_particles_per_second"},
             {&kinetic_energy_thresholds, "kinetic_energy_thresholds"},
             {&max_particle_count, "max_particle_count"},
             {&lifetime, "lifetime"},
             {&bubble_buoyancy_factor, "bubble_buoyancy_factor"},
             {&bubble_advection_factor, "bubble_advection_factor"},
             {&brightness, "brightness"},
             {&render_radius, "render_radius"},
             {&length_scale, "length_scale"},
             {&thickness, "thickness"},
         })
        *target = symbols.get_unlocked(text);
}

diffuse_fluid_parameters::diffuse_fluid_parameters(symbol_table& symbols, const rendering::item_node& node,
                                                   const parameter_node& foam)
    : node_(&node),
      name(symbols),
      is_enabled(require_parameter<bool>(foam, name.is_enabled, symbols)),
      trapped_air_thresholds(require_parameter<vector2>(foam, name.trapped_air_thresholds, symbols)),
      trapped_air_particles_per_second(require_parameter<float>(foam, name.trapped_air_particles_per_second, symbols)),
      wavecrest_thresholds(require_parameter<vector2>(foam, name.wavecrest_thresholds, symbols)),
      wavecrest_particles_per_second(require_parameter<float>(foam, name.wavecrest_particles_per_second, symbols)),
      kinetic_energy_thresholds(require_parameter<vector2>(foam, name.kinetic_energy_thresholds, symbols)),
      max_particle_count(require_parameter<int>(foam, name.max_particle_count, symbols)),
      lifetime(require_parameter<float>(foam, name.lifetime, symbols)),
      bubble_buoyancy_factor(require_parameter<float>(foam, name.bubble_buoyancy_factor, symbols)),
      bubble_advection_factor(require_parameter<float>(foam, name.bubble_advection_factor, symbols)),
      brightness(require_parameter<float>(foam, name.brightness, symbols)),
      render_radius(require_parameter<float>(foam, name.render_radius, symbols)),
      length_scale(require_parameter<float>(foam, name.length_scale, symbols)),
      thickness(require_parameter<float>(foam, name.thickness, symbols)) {
    // The particles' ageing divides by the lifetime; the buffers are sized
    // for at most max_diffuse_particle_count particles.
    const float life = value_at(lifetime, 0.0f);
    if (!(life > 0.0f) || !std::isfinite(life))
        throw exceptions::any_error(
            (boost::format("Fluid %1%: foam \"lifetime\" is %2%, it must be a finite number above 0") % node.name() %
             life)
                .str());
    const int count = value_at(max_particle_count, 0.0f);
    if (count < 0 || count > max_diffuse_particle_count)
        throw exceptions::any_error(
            (boost::format("Fluid %1%: foam \"max_particle_count\" is %2%, it must lie from 0 to %3%") % node.name() %
             count % max_diffuse_particle_count)
                .str());
}

}  // namespace zel::graphics::physics::sph
