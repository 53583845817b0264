#include "engine/zel/graphics/rendering/particle_emitter_parameters.hpp"

#include <algorithm>
#include <cmath>

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include "engine/zel/check_failed.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/light_mutex.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::rendering {
namespace {

// How the enable check reports itself, the same on every build.
constexpr const char* estimate_source = "engine/zel/graphics/rendering/particle_emitter_parameters";
constexpr const char* estimate_function =
    "void __cdecl zel::graphics::rendering::particle_emitter_parameters::estimate_max_particle_count(float)";
constexpr int enable_count_line = 276;

std::string text_at_zero(const parameter_node& node, symbol_table& symbols, const char* name) {
    return node.value<std::string>(symbols.get(name), 0.0f, symbols);
}

// Binds the parameter to the child when the node has it; leaves it unbound
// otherwise. Returns whether it was bound.
template <class T>
bool bind_if_present(parameter<T>& p, const parameter_node& node, symbol name) {
    const auto child = node.find(name);
    if (!child) return false;
    p.bind(child);
    return true;
}

}  // namespace

particle_emitter_parameters::names::names(symbol_table& symbols) {
    const light_mutex::scoped_lock lock(symbols.lock());
    for (auto [target, text] : {
             std::pair{&is_enabled, "is_enabled"}, {&min_size, "min_size"}, {&max_size, "max_size"},
             {&min_lifetime, "min_lifetime"}, {&max_lifetime, "max_lifetime"}, {&min_emission, "min_emission"},
             {&max_emission, "max_emission"}, {&warmup_time, "warmup_time"}, {&world_velocity, "world_velocity"},
             {&local_velocity, "local_velocity"}, {&random_velocity, "random_velocity"},
             {&random_position, "random_position"}, {&angular_velocity, "angular_velocity"},
             {&random_angular_velocity, "random_angular_velocity"}, {&min_initial_angle, "min_initial_angle"},
             {&max_initial_angle, "max_initial_angle"}, {&normal_velocity, "normal_velocity"},
             {&random_rotation, "random_rotation"}, {&one_shot, "one_shot"},
             {&simulate_in_world, "simulate_in_world"}, {&size_grow, "size_grow"}, {&force, "force"},
             {&random_force, "random_force"}, {&random_force_update_interval, "random_force_update_interval"},
             {&damping, "damping"}, {&albedo, "albedo"}, {&albedo_intensity, "albedo_intensity"},
             {&albedo_alpha, "albedo_alpha"}, {&illuminate, "illuminate"}, {&cast_shadow, "cast_shadow"},
             {&dont_align_billboards, "dont_align_billboards"},
             {&fade_out_start_threshold, "fade_out_start_threshold"},
             {&fade_out_end_threshold, "fade_out_end_threshold"}, {&fade_out_final_size, "fade_out_final_size"},
             {&normal_strength, "normal_strength"}, {&length_scale, "length_scale"},
             {&distortion_strength, "distortion_strength"}, {&soft_particle_depth_scale, "soft_particle_depth_scale"},
             {&render_in_full_resolution, "render_in_full_resolution"}, {&mesh_emitter, "mesh_emitter"},
             {&link_with_grid_fluid, "link_with_grid_fluid"}, {&link_from_grid_fluid, "link_from_grid_fluid"},
             {&illumination, "illumination"}})
        *target = symbols.get_unlocked(text);
}

particle_emitter_parameters::particle_emitter_parameters(symbol_table& symbols, const item_node& item,
                                                         const parameter_node& emitter, float duration)
    : item_(&item),
      symbols_(&symbols),
      names_(symbols),
      albedo_opacity_texture_(text_at_zero(emitter, symbols, "albedo_opacity_texture")),
      opacity_animation_texture_(text_at_zero(emitter, symbols, "opacity_animation_texture")),
      is_enabled_(require_parameter<bool>(emitter, names_.is_enabled, symbols)),
      min_size_(require_parameter<float>(emitter, names_.min_size, symbols)),
      max_size_(require_parameter<float>(emitter, names_.max_size, symbols)),
      min_lifetime_(require_parameter<float>(emitter, names_.min_lifetime, symbols)),
      max_lifetime_(require_parameter<float>(emitter, names_.max_lifetime, symbols)),
      min_emission_(require_parameter<float>(emitter, names_.min_emission, symbols)),
      max_emission_(require_parameter<float>(emitter, names_.max_emission, symbols)),
      warmup_time_(require_parameter<float>(emitter, names_.warmup_time, symbols)),
      world_velocity_(require_parameter<vector3>(emitter, names_.world_velocity, symbols)),
      local_velocity_(require_parameter<vector3>(emitter, names_.local_velocity, symbols)),
      random_velocity_(require_parameter<vector3>(emitter, names_.random_velocity, symbols)),
      angular_velocity_(require_parameter<float>(emitter, names_.angular_velocity, symbols)),
      random_angular_velocity_(require_parameter<float>(emitter, names_.random_angular_velocity, symbols)),
      min_initial_angle_(require_parameter<float>(emitter, names_.min_initial_angle, symbols)),
      max_initial_angle_(require_parameter<float>(emitter, names_.max_initial_angle, symbols)),
      normal_velocity_(get_parameter<float>(emitter, names_.normal_velocity, 1.0f)),
      one_shot_(require_parameter<bool>(emitter, names_.one_shot, symbols)),
      simulate_in_world_(require_parameter<bool>(emitter, names_.simulate_in_world, symbols)),
      size_grow_(require_parameter<float>(emitter, names_.size_grow, symbols)),
      force_(require_parameter<vector3>(emitter, names_.force, symbols)),
      random_force_(require_parameter<vector3>(emitter, names_.random_force, symbols)),
      damping_(require_parameter<float>(emitter, names_.damping, symbols)),
      albedo_(require_parameter<vector3>(emitter, names_.albedo, symbols)),
      cast_shadow_(get_parameter<bool>(emitter, names_.cast_shadow, false)),
      illumination_(get_parameter<int>(emitter, names_.illumination, 0)),
      length_scale_(require_parameter<float>(emitter, names_.length_scale, symbols)),
      soft_particle_depth_scale_(get_parameter<float>(emitter, names_.soft_particle_depth_scale, 1.0f)),
      render_in_full_resolution_(get_parameter<bool>(emitter, names_.render_in_full_resolution, false)),
      link_with_grid_fluid_(get_parameter<bool>(emitter, names_.link_with_grid_fluid, false)),
      link_from_grid_fluid_(get_parameter<bool>(emitter, names_.link_from_grid_fluid, false)) {
    // The required and defaulted parameters under their own names.
    for (auto [name, p] : std::initializer_list<std::pair<symbol, parameter_base*>>{
             {names_.is_enabled, &is_enabled_},
             {names_.min_size, &min_size_},
             {names_.max_size, &max_size_},
             {names_.min_lifetime, &min_lifetime_},
             {names_.max_lifetime, &max_lifetime_},
             {names_.min_emission, &min_emission_},
             {names_.max_emission, &max_emission_},
             {names_.warmup_time, &warmup_time_},
             {names_.world_velocity, &world_velocity_},
             {names_.local_velocity, &local_velocity_},
             {names_.random_velocity, &random_velocity_},
             {names_.angular_velocity, &angular_velocity_},
             {names_.random_angular_velocity, &random_angular_velocity_},
             {names_.min_initial_angle, &min_initial_angle_},
             {names_.max_initial_angle, &max_initial_angle_},
             {names_.normal_velocity, &normal_velocity_},
             {names_.one_shot, &one_shot_},
             {names_.simulate_in_world, &simulate_in_world_},
             {names_.size_grow, &size_grow_},
             {names_.force, &force_},
             {names_.random_force, &random_force_},
             {names_.damping, &damping_},
             {names_.albedo, &albedo_},
             {names_.illumination, &illumination_},
             {names_.illuminate, &illumination_},
             {names_.cast_shadow, &cast_shadow_},
             {names_.length_scale, &length_scale_},
             {names_.soft_particle_depth_scale, &soft_particle_depth_scale_},
             {names_.render_in_full_resolution, &render_in_full_resolution_},
             {names_.link_with_grid_fluid, &link_with_grid_fluid_},
             {names_.link_from_grid_fluid, &link_from_grid_fluid_},
         })
        by_name_[name] = p;
    bind_optional_parameters(emitter);

    if (emitter.find(symbols.get("normal_map_texture")))
        normal_map_texture_ = text_at_zero(emitter, symbols, "normal_map_texture");

    read_integer_texts(emitter);
    if (emitter.find(names_.mesh_emitter)) mesh_emitter_ = emitter.value<bool>(names_.mesh_emitter, 0.0f, symbols);

    estimate_max_particle_count(duration);

    // The warm-up only runs for an emitter that is on from the start.
    const float warmup = value_at(warmup_time_, 0.0f);
    if (value_at(is_enabled_, 0.0f)) {
        warmup_time_value_ = warmup;
        if (warmup > 2.0f)
            logging::log((boost::format("Long warmup time for particle system: %1% %2%") % item_name() % warmup).str());
    } else if (warmup > 0.0f) {
        logging::log(
            (boost::format("Warmup time not allowed for particle system: %1% %2%") % item_name() % warmup).str());
    }
    // The resolution picks the system's render list once, at build.
    if (render_in_full_resolution_.source() && !render_in_full_resolution_.source()->is_constant())
        logging::log((boost::format("Particle resolution cannot be animated for system: %1%") % item_name()).str());
}

void particle_emitter_parameters::bind_optional_parameters(const parameter_node& emitter) {
    if (bind_if_present(random_position_, emitter, names_.random_position))
        by_name_[names_.random_position] = &random_position_;
    if (bind_if_present(albedo_intensity_, emitter, names_.albedo_intensity))
        by_name_[names_.albedo_intensity] = &albedo_intensity_;
    if (bind_if_present(albedo_alpha_, emitter, names_.albedo_alpha)) by_name_[names_.albedo_alpha] = &albedo_alpha_;
    if (bind_if_present(dont_align_billboards_, emitter, names_.dont_align_billboards))
        by_name_[names_.dont_align_billboards] = &dont_align_billboards_;
    // A fade needs all three of its settings once it has a start.
    if (bind_if_present(fade_out_start_threshold_, emitter, names_.fade_out_start_threshold)) {
        fade_out_end_threshold_.bind(require_child(emitter, names_.fade_out_end_threshold, *symbols_));
        fade_out_final_size_.bind(require_child(emitter, names_.fade_out_final_size, *symbols_));
        by_name_[names_.fade_out_start_threshold] = &fade_out_start_threshold_;
        by_name_[names_.fade_out_end_threshold] = &fade_out_end_threshold_;
        by_name_[names_.fade_out_final_size] = &fade_out_final_size_;
    }
    if (bind_if_present(normal_strength_, emitter, names_.normal_strength))
        by_name_[names_.normal_strength] = &normal_strength_;
    if (bind_if_present(random_force_update_interval_, emitter, names_.random_force_update_interval))
        by_name_[names_.random_force_update_interval] = &random_force_update_interval_;
    if (bind_if_present(distortion_strength_, emitter, names_.distortion_strength))
        by_name_[names_.distortion_strength] = &distortion_strength_;
}

void particle_emitter_parameters::read_integer_texts(const parameter_node& emitter) {
    const std::string blend = text_at_zero(emitter, *symbols_, "blend_mode");
    blend_mode_ = blend.empty() ? 3 : boost::lexical_cast<std::int32_t>(blend);
    const std::string mode = text_at_zero(emitter, *symbols_, "particle_mode");
    if (!mode.empty()) {
        const auto converted = boost::lexical_cast<std::int32_t>(mode);
        // Other numbers name no mode the renderers draw: billboards stay.
        if (converted == particle_mode::billboard || converted == particle_mode::stretched ||
            converted == particle_mode::distortion)
            particle_mode_ = converted;
    }
}

const std::string& particle_emitter_parameters::item_name() const { return item_->name(); }

void particle_emitter_parameters::estimate_max_particle_count(float duration) {
    // Past this time a float time no longer moves by the step and the
    // sampling below would never end.
    if (duration > longest_sampled_duration)
        throw exceptions::any_error(
            (boost::format("Invalid particle system %1%. A time line of %2% s is longer than the %3% s that can be "
                           "sampled") %
             item_name() % duration % longest_sampled_duration)
                .str());

    float emission = 0.0f;
    float lifetime = 0.0f;
    bool ever_enabled = false;
    bool was_enabled = false;
    int enable_count = 0;
    if (duration > 0.0f) {
        for (float t = 0.0f; t < duration; t += sample_step) {
            emission = std::max({emission, value_at(min_emission_, t), value_at(max_emission_, t)});
            lifetime = std::max({lifetime, value_at(min_lifetime_, t), value_at(max_lifetime_, t)});
            const bool enabled = value_at(is_enabled_, t);
            if (enabled && !was_enabled) ++enable_count;
            ever_enabled = ever_enabled || enabled;
            was_enabled = enabled;
        }
    }
    never_enabled_ = !ever_enabled;
    if (!(enable_count <= 1))
        check_failed("enable_count <= 1", estimate_function, estimate_source, enable_count_line,
                     (boost::format("Invalid particle system %1%. Systems may be enabled only once") % item_name())
                         .str()
                         .c_str());
    max_emission_rate_ = emission;
    max_lifetime_value_ = lifetime;
    max_particle_count_ = static_cast<std::int64_t>(std::ceil(emission * lifetime)) + 2;
}

}  // namespace zel::graphics::rendering
