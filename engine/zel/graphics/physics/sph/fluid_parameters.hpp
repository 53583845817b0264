#pragma once
// The settings of one fluid, bound to the children of its "zel_fluid"
// parameter node so animated ones follow the time line: the SPH simulation,
// multi-resolution and the look of the surface. The fluid system owns the
// set from the moment it is built and reads the values every frame.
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

class fluid_parameters {
public:
    using vector3 = math::vector<float, 3>;

    // Beyond this the 64-byte bins of a region's hash table no longer fit a
    // 32-bit byte count.
    static constexpr std::int32_t max_hash_table_bin_count = (1 << 25) - 1;
    // The smoothing length in particle spacings; the region's lattice loop
    // runs about (4 r + 1)^3 times, so a larger radius is refused.
    static constexpr float max_kernel_radius = 16.0f;
    // The cell size without a "distance_field_cell_size" child, and the
    // scale of the child's value (given in hundredths of a world unit).
    static constexpr float default_distance_field_cell_size = 0.1f;
    static constexpr float distance_field_cell_size_scale = 0.01f;

    // Binds every setting of `fluid` (the "zel_fluid" child). A missing
    // required one throws parameter_not_found naming it; a "rest_density"
    // not above 0, a "kernel_radius" not in (0, max_kernel_radius] or a
    // "hash_table_bin_count" not in [1, max_hash_table_bin_count] (values at
    // time 0) throws exceptions::any_error naming the parameter and the
    // fluid. A long or disallowed warm-up is only logged. `node` names the
    // fluid in messages and must outlive the set.
    fluid_parameters(symbol_table& symbols, const rendering::item_node& node, const parameter_node& fluid);
    fluid_parameters(const fluid_parameters&) = delete;
    fluid_parameters& operator=(const fluid_parameters&) = delete;

    const rendering::item_node& node() const { return *node_; }
    // The parameters the fluid system advances to the frame time before it
    // evaluates a frame: "is_enabled", "warmup_time", "kernel_radius",
    // "damping" and "cast_shadow".
    const std::map<symbol, parameter_base*>& animated_parameters() const { return animated_; }
    // The edge of one signed-distance-field cell, in world units.
    float distance_field_cell_size() const { return distance_field_cell_size_; }

    struct names {
        explicit names(symbol_table& symbols);
        symbol is_enabled, solver_type, neighbor_search, warmup_time, time_step, gravity, kernel_radius, rest_density,
            constraint_hardness, successive_over_relaxation_factor, viscosity, surface_tension, cohesion, adhesion,
            vorticity_epsilon, min_iteration_count, max_iteration_count, min_divergence_iteration_count,
            max_divergence_iteration_count, damping, is_transparent, curvature_flow_radius,
            max_curvature_flow_iterations, curvature_flow_step, curvature_flow_boundary_threshold,
            particle_render_radius, refractive_index, absorption, diffuse_reflectance, roughness, metalness,
            noise_amplitude, noise_speed, noise_frequency, noise_velocity_threshold, cast_shadow, enable_multiscale,
            enable_multiscale_view_distance, multiscale_view_distance_threshold, enable_multiscale_surface_distance,
            multiscale_surface_distance_threshold, multiscale_surface_distance_boundary_thickness,
            enable_multiscale_visibility, multiscale_relax_time, no_advance, vector_visualization_mode,
            scalar_visualization_mode;
    };

private:
    const rendering::item_node* node_;

public:
    const names name;

    parameter<bool> is_enabled;
    parameter<int> solver_type;
    parameter<int> neighbor_search;
    parameter<float> warmup_time;
    parameter<float> time_step;
    parameter<int> hash_table_bin_count;
    parameter<vector3> gravity;
    parameter<float> kernel_radius;
    parameter<float> rest_density;
    parameter<float> constraint_hardness;
    parameter<float> successive_over_relaxation_factor;
    parameter<float> viscosity;
    parameter<float> surface_tension;
    parameter<float> cohesion;
    parameter<float> adhesion;
    parameter<float> vorticity_epsilon;
    parameter<int> min_iteration_count;
    parameter<int> max_iteration_count;
    parameter<int> min_divergence_iteration_count;
    parameter<int> max_divergence_iteration_count;
    parameter<float> damping;
    parameter<bool> is_transparent;
    parameter<float> curvature_flow_radius;
    parameter<int> max_curvature_flow_iterations;
    parameter<float> curvature_flow_step;
    parameter<float> curvature_flow_boundary_threshold;
    parameter<float> particle_render_radius;
    parameter<float> refractive_index;
    parameter<vector3> absorption;
    parameter<vector3> diffuse_reflectance;
    parameter<float> roughness;
    parameter<float> metalness;
    parameter<float> noise_amplitude;
    parameter<float> noise_speed;
    parameter<float> noise_frequency;
    parameter<float> noise_velocity_threshold;
    parameter<bool> cast_shadow;
    parameter<bool> enable_multiscale;
    parameter<bool> enable_multiscale_view_distance;
    parameter<float> multiscale_view_distance_threshold;
    parameter<bool> enable_multiscale_surface_distance;
    parameter<float> multiscale_surface_distance_threshold;
    parameter<float> multiscale_surface_distance_boundary_thickness;
    parameter<bool> enable_multiscale_visibility;
    parameter<float> multiscale_relax_time;
    parameter<bool> no_advance;
    parameter<int> vector_visualization_mode;
    parameter<int> scalar_visualization_mode;

private:
    void refuse_unusable_values() const;
    void check_warmup() const;

    std::map<symbol, parameter_base*> animated_;
    float distance_field_cell_size_ = default_distance_field_cell_size;
};

}  // namespace zel::graphics::physics::sph
