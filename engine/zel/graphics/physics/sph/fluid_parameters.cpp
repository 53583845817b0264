#include "engine/zel/graphics/physics/sph/fluid_parameters.hpp"

#include <cmath>
#include <initializer_list>
#include <utility>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/light_mutex.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::physics::sph {
namespace {

// Interned while constructing only: the set keeps the parameter, not the
// name.
symbol interned(symbol_table& symbols, const char* text) {
    const light_mutex::scoped_lock lock(symbols.lock());
    return symbols.get_unlocked(text);
}

}  // namespace

fluid_parameters::names::names(symbol_table& symbols) {
    const light_mutex::scoped_lock lock(symbols.lock());
    for (auto [target, text] : std::initializer_list<std::pair<symbol*, const char*>>{
             {&is_enabled, "is_enabled"},
             {&solver_type, "solver_type"},
             {&neighbor_search, "neighbor_search"},
             {&warmup_time, "warmup_time"},
             {&time_step, "time_step"},
             {&gravity, "gravity"},
             {&kernel_radius, "kernel_radius"},
             {&rest_density, "rest_density"},
             {&constraint_hardness, "constraint_hardness"},
             {&successive_over_relaxation_factor, "successive_over_relaxation_factor"},
             {&viscosity, "viscosity"},
             {&surface_tension, "surface_tension"},
             {&cohesion, "cohesion"},
             {&adhesion, "adhesion"},
             {&vorticity_epsilon, "vorticity_epsilon"},
             {&min_iteration_count, "min_iteration_count"},
             {&max_iteration_count, "max_iteration_count"},
             {&min_divergence_iteration_count, "min_divergence_iteration_count"},
             {&max_divergence_iteration_count, "max_divergence_iteration_count"},
             {&damping, "damping"},
             {&is_transparent, "is_transparent"},
             {&curvature_flow_radius, "curvature_flow_radius"},
             {&max_curvature_flow_iterations, "max_curvature_flow_iterations"},
             {&curvature_flow_step, "curvature_flow_step"},
             {&curvature_flow_boundary_threshold, "curvature_flow_boundary_threshold"},
             {&particle_render_radius, "particle_render_radius"},
             {&refractive_index, "refractive_index"},
             {&absorption, "absorption"},
             {&diffuse_reflectance, "diffuse_reflectance"},
             {&roughness, "roughness"},
             {&metalness, "metalness"},
             {&noise_amplitude, "noise_amplitude"},
             {&noise_speed, "noise_speed"},
             {&noise_frequency, "noise_frequency"},
             {&noise_velocity_threshold, "noise_velocity_threshold"},
             {&cast_shadow, "cast_shadow"},
             {&enable_multiscale, "enable_multiscale"},
             {&enable_multiscale_view_distance, "enable_multiscale_view_distance"},
             {&multiscale_view_distance_threshold, "multiscale_view_distance_threshold"},
             {&enable_multiscale_surface_distance, "enable_multiscale_surface_distance"},
             {&multiscale_surface_distance_threshold, "multiscale_surface_distance_threshold"},
             {&multiscale_surface_distance_boundary_thickness, "multiscale_surface_distance_boundary_thickness"},
             {&enable_multiscale_visibility, "enable_multiscale_visibility"},
             {&multiscale_relax_time, "multiscale_relax_time"},
             {&no_advance, "no_advance"},
             {&vector_visualization_mode, "vector_visualization_mode"},
             {&scalar_visualization_mode, "scalar_visualization_mode"},
         })
        *target = symbols.get_unlocked(text);
}

fluid_parameters::fluid_parameters(symbol_table& symbols, const rendering::item_node& node,
                                   const parameter_node& fluid)
    : node_(&node),
      name(symbols),
      is_enabled(require_parameter<bool>(fluid, name.is_enabled, symbols)),
      solver_type(require_parameter<int>(fluid, name.solver_type, symbols)),
      neighbor_search(require_parameter<int>(fluid, name.neighbor_search, symbols)),
      warmup_time(require_parameter<float>(fluid, name.warmup_time, symbols)),
      time_step(require_parameter<float>(fluid, name.time_step, symbols)),
      hash_table_bin_count(require_parameter<int>(fluid, interned(symbols, "hash_table_bin_count"), symbols)),
      gravity(require_parameter<vector3>(fluid, name.gravity, symbols)),
      kernel_radius(require_parameter<float>(fluid, name.kernel_radius, symbols)),
      rest_density(require_parameter<float>(fluid, name.rest_density, symbols)),
      constraint_hardness(require_parameter<float>(fluid, name.constraint_hardness, symbols)),
      successive_over_relaxation_factor(
          require_parameter<float>(fluid, name.successive_over_relaxation_factor, symbols)),
      viscosity(require_parameter<float>(fluid, name.viscosity, symbols)),
      surface_tension(require_parameter<float>(fluid, name.surface_tension, symbols)),
      cohesion(require_parameter<float>(fluid, name.cohesion, symbols)),
      adhesion(require_parameter<float>(fluid, name.adhesion, symbols)),
      vorticity_epsilon(require_parameter<float>(fluid, name.vorticity_epsilon, symbols)),
      min_iteration_count(require_parameter<int>(fluid, name.min_iteration_count, symbols)),
      max_iteration_count(require_parameter<int>(fluid, name.max_iteration_count, symbols)),
      min_divergence_iteration_count(require_parameter<int>(fluid, name.min_divergence_iteration_count, symbols)),
      max_divergence_iteration_count(require_parameter<int>(fluid, name.max_divergence_iteration_count, symbols)),
      damping(require_parameter<float>(fluid, name.damping, symbols)),
      is_transparent(require_parameter<bool>(fluid, name.is_transparent, symbols)),
      curvature_flow_radius(require_parameter<float>(fluid, name.curvature_flow_radius, symbols)),
      max_curvature_flow_iterations(require_parameter<int>(fluid, name.max_curvature_flow_iterations, symbols)),
      curvature_flow_step(require_parameter<float>(fluid, name.curvature_flow_step, symbols)),
      curvature_flow_boundary_threshold(
          require_parameter<float>(fluid, name.curvature_flow_boundary_threshold, symbols)),
      particle_render_radius(require_parameter<float>(fluid, name.particle_render_radius, symbols)),
      refractive_index(require_parameter<float>(fluid, name.refractive_index, symbols)),
      absorption(require_parameter<vector3>(fluid, name.absorption, symbols)),
      diffuse_reflectance(require_parameter<vector3>(fluid, name.diffuse_reflectance, symbols)),
      roughness(require_parameter<float>(fluid, name.roughness, symbols)),
      metalness(require_parameter<float>(fluid, name.metalness, symbols)),
      noise_amplitude(require_parameter<float>(fluid, name.noise_amplitude, symbols)),
      noise_speed(require_parameter<float>(fluid, name.noise_speed, symbols)),
      noise_frequency(require_parameter<float>(fluid, name.noise_frequency, symbols)),
      noise_velocity_threshold(require_parameter<float>(fluid, name.noise_velocity_threshold, symbols)),
      cast_shadow(get_parameter<bool>(fluid, name.cast_shadow, false)),
      enable_multiscale(get_parameter<bool>(fluid, name.enable_multiscale, false)),
      enable_multiscale_view_distance(get_parameter<bool>(fluid, name.enable_multiscale_view_distance, false)),
      multiscale_view_distance_threshold(get_parameter<float>(fluid, name.multiscale_view_distance_threshold, 0.0f)),
      enable_multiscale_surface_distance(get_parameter<bool>(fluid, name.enable_multiscale_surface_distance, false)),
      multiscale_surface_distance_threshold(
          get_parameter<float>(fluid, name.multiscale_surface_distance_threshold, 0.0f)),
      multiscale_surface_distance_boundary_thickness(
          get_parameter<float>(fluid, name.multiscale_surface_distance_boundary_thickness, 0.0f)),
      enable_multiscale_visibility(get_parameter<bool>(fluid, name.enable_multiscale_visibility, false)),
      multiscale_relax_time(get_parameter<float>(fluid, name.multiscale_relax_time, 0.0f)),
      no_advance(require_parameter<bool>(fluid, name.no_advance, symbols)),
      vector_visualization_mode(require_parameter<int>(fluid, name.vector_visualization_mode, symbols)),
      scalar_visualization_mode(require_parameter<int>(fluid, name.scalar_visualization_mode, symbols)) {
    if (const auto child = fluid.find(interned(symbols, "distance_field_cell_size"))) {
        // A child that holds no number keeps the default size.
        if (const auto source = std::dynamic_pointer_cast<parameter_source<float>>(child->source()))
            distance_field_cell_size_ = source->value() * distance_field_cell_size_scale;
    }
    for (auto [key, p] : std::initializer_list<std::pair<symbol, parameter_base*>>{
             {name.is_enabled, &is_enabled},
             {name.warmup_time, &warmup_time},
             {name.kernel_radius, &kernel_radius},
             {name.damping, &damping},
             {name.cast_shadow, &cast_shadow},
         })
        animated_[key] = p;
    refuse_unusable_values();
    check_warmup();
}

void fluid_parameters::refuse_unusable_values() const {
    const auto refuse = [this](const char* parameter, const std::string& value, const char* expected) {
        throw exceptions::any_error((boost::format("Fluid %1%: \"%2%\" is %3%, %4%") % node_->name() % parameter %
                                     value % expected)
                                        .str());
    };
    // The particle spacing is 1 / cbrt(rest_density).
    const float density = value_at(rest_density, 0.0f);
    if (!(density > 0.0f) || !std::isfinite(density))
        refuse("rest_density", std::to_string(density), "it must be a finite number above 0");
    const float radius = value_at(kernel_radius, 0.0f);
    if (!(radius > 0.0f) || !(radius <= max_kernel_radius))
        refuse("kernel_radius", std::to_string(radius),
               (boost::format("it must lie above 0 and at most %1%") % max_kernel_radius).str().c_str());
    const int bins = value_at(hash_table_bin_count, 0.0f);
    if (bins < 1 || bins > max_hash_table_bin_count)
        refuse("hash_table_bin_count", std::to_string(bins),
               (boost::format("it must lie from 1 to %1%") % max_hash_table_bin_count).str().c_str());
}

void fluid_parameters::check_warmup() const {
    const float warmup = value_at(warmup_time, 0.0f);
    if (value_at(is_enabled, 0.0f)) {
        if (warmup > 2.0f)
            logging::log(
                (boost::format("Long warmup time for particle system: %1% %2%") % node_->name() % warmup).str());
    } else if (warmup > 0.0f) {
        logging::log(
            (boost::format("Warmup time not allowed for particle system: %1% %2%") % node_->name() % warmup).str());
    }
}

}  // namespace zel::graphics::physics::sph
