#pragma once
// Complete "zel_fluid" and "zel_foam" parameter nodes built in code, for
// the fluid tests to change one setting at a time.
#include "engine/zel/graphics/rendering/tests/particle_parameter_fixtures.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::physics::sph::testing {

using rendering::testing::node_builder;

// Every required fluid setting, constant, enabled without a warm-up.
inline node_builder full_fluid(symbol_table& symbols) {
    node_builder b(symbols);
    b.constant("is_enabled", true)
        .constant("solver_type", 0)
        .constant("neighbor_search", 0)
        .constant("warmup_time", 0.0f)
        .constant("time_step", 0.01f)
        .constant("hash_table_bin_count", 65536)
        .constant("gravity", math::vector<float, 3>{{0.0f, -9.8f, 0.0f}})
        .constant("kernel_radius", 4.0f)
        .constant("rest_density", 1000.0f);
    for (const char* name :
         {"constraint_hardness", "successive_over_relaxation_factor", "viscosity", "surface_tension", "cohesion",
          "adhesion", "vorticity_epsilon", "damping", "curvature_flow_radius", "curvature_flow_step",
          "curvature_flow_boundary_threshold", "particle_render_radius", "refractive_index", "roughness", "metalness",
          "noise_amplitude", "noise_speed", "noise_frequency", "noise_velocity_threshold"})
        b.constant(name, 0.5f);
    for (const char* name : {"min_iteration_count", "max_iteration_count", "min_divergence_iteration_count",
                             "max_divergence_iteration_count", "max_curvature_flow_iterations",
                             "vector_visualization_mode", "scalar_visualization_mode"})
        b.constant(name, 3);
    b.constant("is_transparent", true)
        .constant("absorption", math::vector<float, 3>{{0.1f, 0.2f, 0.3f}})
        .constant("diffuse_reflectance", math::vector<float, 3>{{0.5f, 0.5f, 0.5f}})
        .constant("no_advance", false);
    return b;
}

inline node_builder full_foam(symbol_table& symbols) {
    node_builder b(symbols);
    b.constant("is_enabled", true)
        .constant("trapped_air_thresholds", math::vector<float, 2>{{5.0f, 20.0f}})
        .constant("trapped_air_particles_per_second", 1000.0f)
        .constant("wavecrest_thresholds", math::vector<float, 2>{{2.0f, 8.0f}})
        .constant("wavecrest_particles_per_second", 500.0f)
        .constant("kinetic_energy_thresholds", math::vector<float, 2>{{1.0f, 4.0f}})
        .constant("max_particle_count", 65536)
        .constant("lifetime", 3.0f);
    for (const char* name : {"bubble_buoyancy_factor", "bubble_advection_factor", "brightness", "render_radius",
                             "length_scale", "thickness"})
        b.constant(name, 1.0f);
    return b;
}

}  // namespace zel::graphics::physics::sph::testing
