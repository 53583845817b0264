#pragma once
// The settings of one GPU particle emitter, bound to the children of its
// "zel_particle_emitter" parameter node so animated settings follow the
// time line, with the few rules an emitter must keep and an estimate of how
// many particles it can hold at once (the capacity its system allocates).
#include <cstdint>
#include <map>
#include <string>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class item_node;

// How particles are drawn.
namespace particle_mode {
constexpr std::int32_t billboard = 1;
constexpr std::int32_t stretched = 3;
constexpr std::int32_t distortion = 5;
}  // namespace particle_mode

class particle_emitter_parameters {
public:
    using vector3 = math::vector<float, 3>;

    // The step of the time-line sampling, accumulated in single precision.
    static constexpr float sample_step = 1.0f / 120.0f;
    // From this time on adding the step no longer changes a float time, so
    // a longer time line is refused before it is sampled.
    static constexpr float longest_sampled_duration = 262144.0f;

    // Reads the texture paths, binds every setting (a missing required one
    // throws parameter_not_found naming it), reads "blend_mode" and
    // "particle_mode" (a text that is not a 32-bit integer throws
    // boost::bad_lexical_cast) and estimates the capacity over `duration`
    // seconds. Suspicious settings are logged, not refused. `item` names the
    // emitter in messages and must outlive the object.
    particle_emitter_parameters(symbol_table& symbols, const item_node& item, const parameter_node& emitter,
                                float duration);
    particle_emitter_parameters(const particle_emitter_parameters&) = delete;
    particle_emitter_parameters& operator=(const particle_emitter_parameters&) = delete;

    // Samples emission, lifetime and "is_enabled" every 1/120 s from 0 while
    // below `duration`. An emitter enabled more than once fails the engine
    // check (exceptions::any_error); a duration past
    // longest_sampled_duration throws exceptions::any_error before sampling.
    void estimate_max_particle_count(float duration);

    const std::string& item_name() const;

    std::int64_t max_particle_count() const { return max_particle_count_; }
    bool never_enabled() const { return never_enabled_; }
    float max_emission_rate() const { return max_emission_rate_; }
    float max_lifetime() const { return max_lifetime_value_; }
    // 0 unless the emitter is enabled at time 0.
    float warmup_time_value() const { return warmup_time_value_; }

    const std::string& albedo_opacity_texture() const { return albedo_opacity_texture_; }
    const std::string& opacity_animation_texture() const { return opacity_animation_texture_; }
    // Empty without a normal map.
    const std::string& normal_map_texture() const { return normal_map_texture_; }
    std::int32_t blend_mode() const { return blend_mode_; }
    std::int32_t mode() const { return particle_mode_; }
    bool mesh_emitter() const { return mesh_emitter_; }

    // Every parameter that is present by its name ("illumination" also as
    // "illuminate"); optional parameters only when the node had them.
    const std::map<symbol, parameter_base*>& parameters() const { return by_name_; }

    parameter<bool>& is_enabled() { return is_enabled_; }
    parameter<float>& min_size() { return min_size_; }
    parameter<float>& max_size() { return max_size_; }
    parameter<float>& min_lifetime() { return min_lifetime_; }
    parameter<float>& max_lifetime_parameter() { return max_lifetime_; }
    parameter<float>& min_emission() { return min_emission_; }
    parameter<float>& max_emission() { return max_emission_; }
    parameter<float>& warmup_time() { return warmup_time_; }
    parameter<vector3>& world_velocity() { return world_velocity_; }
    parameter<vector3>& local_velocity() { return local_velocity_; }
    parameter<vector3>& random_velocity() { return random_velocity_; }
    parameter<vector3>& random_position() { return random_position_; }
    parameter<float>& angular_velocity() { return angular_velocity_; }
    parameter<float>& random_angular_velocity() { return random_angular_velocity_; }
    parameter<float>& min_initial_angle() { return min_initial_angle_; }
    parameter<float>& max_initial_angle() { return max_initial_angle_; }
    parameter<float>& normal_velocity() { return normal_velocity_; }
    parameter<float>& distortion_strength() { return distortion_strength_; }
    parameter<bool>& one_shot() { return one_shot_; }
    parameter<bool>& simulate_in_world() { return simulate_in_world_; }
    parameter<float>& size_grow() { return size_grow_; }
    parameter<vector3>& force() { return force_; }
    parameter<vector3>& random_force() { return random_force_; }
    parameter<int>& random_force_update_interval() { return random_force_update_interval_; }
    parameter<float>& damping() { return damping_; }
    parameter<vector3>& albedo() { return albedo_; }
    parameter<float>& albedo_intensity() { return albedo_intensity_; }
    parameter<float>& albedo_alpha() { return albedo_alpha_; }
    parameter<bool>& cast_shadow() { return cast_shadow_; }
    parameter<int>& illumination() { return illumination_; }
    parameter<bool>& dont_align_billboards() { return dont_align_billboards_; }
    parameter<float>& fade_out_start_threshold() { return fade_out_start_threshold_; }
    parameter<float>& fade_out_end_threshold() { return fade_out_end_threshold_; }
    parameter<float>& fade_out_final_size() { return fade_out_final_size_; }
    parameter<float>& length_scale() { return length_scale_; }
    parameter<float>& normal_strength() { return normal_strength_; }
    parameter<float>& soft_particle_depth_scale() { return soft_particle_depth_scale_; }
    parameter<bool>& render_in_full_resolution() { return render_in_full_resolution_; }
    parameter<bool>& link_with_grid_fluid() { return link_with_grid_fluid_; }
    parameter<bool>& link_from_grid_fluid() { return link_from_grid_fluid_; }

private:
    struct names {
        explicit names(symbol_table& symbols);
        symbol is_enabled, min_size, max_size, min_lifetime, max_lifetime, min_emission, max_emission, warmup_time,
            world_velocity, local_velocity, random_velocity, random_position, angular_velocity,
            random_angular_velocity, min_initial_angle, max_initial_angle, normal_velocity, random_rotation, one_shot,
            simulate_in_world, size_grow, force, random_force, random_force_update_interval, damping, albedo,
            albedo_intensity, albedo_alpha, illuminate, cast_shadow, dont_align_billboards, fade_out_start_threshold,
            fade_out_end_threshold, fade_out_final_size, normal_strength, length_scale, distortion_strength,
            soft_particle_depth_scale, render_in_full_resolution, mesh_emitter, link_with_grid_fluid,
            link_from_grid_fluid, illumination;
    };

    void bind_optional_parameters(const parameter_node& emitter);
    void read_integer_texts(const parameter_node& emitter);

    const item_node* item_;
    symbol_table* symbols_;
    names names_;
    std::string albedo_opacity_texture_;
    std::string opacity_animation_texture_;
    std::string normal_map_texture_;

    parameter<bool> is_enabled_;
    parameter<float> min_size_;
    parameter<float> max_size_;
    parameter<float> min_lifetime_;
    parameter<float> max_lifetime_;
    parameter<float> min_emission_;
    parameter<float> max_emission_;
    parameter<float> warmup_time_;
    parameter<vector3> world_velocity_;
    parameter<vector3> local_velocity_;
    parameter<vector3> random_velocity_;
    parameter<vector3> random_position_;
    parameter<float> angular_velocity_;
    parameter<float> random_angular_velocity_;
    parameter<float> min_initial_angle_;
    parameter<float> max_initial_angle_;
    parameter<float> normal_velocity_;
    parameter<float> distortion_strength_;
    parameter<bool> one_shot_;
    parameter<bool> simulate_in_world_;
    parameter<float> size_grow_;
    parameter<vector3> force_;
    parameter<vector3> random_force_;
    parameter<int> random_force_update_interval_;
    parameter<float> damping_;
    parameter<vector3> albedo_;
    parameter<float> albedo_intensity_;
    parameter<float> albedo_alpha_;
    parameter<bool> cast_shadow_;
    parameter<int> illumination_;
    std::int32_t blend_mode_ = 3;
    std::int32_t particle_mode_ = particle_mode::billboard;
    parameter<bool> dont_align_billboards_;
    parameter<float> fade_out_start_threshold_;
    parameter<float> fade_out_end_threshold_;
    parameter<float> fade_out_final_size_;
    parameter<float> length_scale_;
    parameter<float> normal_strength_;
    parameter<float> soft_particle_depth_scale_;
    parameter<bool> render_in_full_resolution_;
    bool mesh_emitter_ = false;
    parameter<bool> link_with_grid_fluid_;
    parameter<bool> link_from_grid_fluid_;

    std::map<symbol, parameter_base*> by_name_;
    std::int64_t max_particle_count_ = 0;
    bool never_enabled_ = true;
    float max_emission_rate_ = 0.0f;
    float max_lifetime_value_ = 0.0f;
    float warmup_time_value_ = 0.0f;
};

}  // namespace zel::graphics::rendering
