#include "engine/zel/graphics/rendering/light_properties.hpp"

#include "engine/zel/light_mutex.hpp"

namespace zel::graphics::rendering {

namespace {

// The item parameters in table order.
constexpr const char* names[light_properties::parameter_count] = {
    "attenuation_mode",
    "attenuation_texture",
    "falloff_exponent",
    "radial_falloff_relative_start",
    "radial_falloff_exponent",
    "is_medium_scattering_enabled",
    "is_transparents_affecting",
    "is_specular_illumination_enabled",
    "is_particle_illumination_enabled",
    "is_particle_shadow_enabled",
    "is_dynamic_gi",
    "photon_mapping_near",
    "photon_mapping_far",
    "photon_mapping_power_multiplier",
    "shadow_umbra_radius",
    "shadow_depth_bias",
    "shadow_map_resolution_factor",
    "csm_cascade_count",
    "csm_use_camera_cascades",
    "csm_first_cascade_delimiter",
    "csm_second_cascade_delimiter",
    "ambient",
    "light_volume_enabled",
    "medium_absorption",
    "medium_albedo",
    "light_volume_tess_factor",
    "light_volume_integration_steps",
    "light_volume_tessellation_scale_factor",
    "casts_rt_shadows",
};

constexpr int is_transparents_affecting_index = 6;
constexpr int csm_cascade_count_index = 17;

}  // namespace

light_properties::name_symbols light_properties::intern_names(symbol_table& symbols) {
    name_symbols out;
    light_mutex::scoped_lock guard(symbols.lock());
    for (int i = 0; i < parameter_count; ++i)
        if (i != csm_cascade_count_index) out[i] = symbols.get_unlocked(names[i]);
    out[csm_cascade_count_index] = symbols.get_unlocked(names[csm_cascade_count_index]);
    return out;
}

light_properties::light_properties(symbol_table& symbols, const parameter_node& node)
    : light_properties(node, intern_names(symbols)) {}

light_properties::light_properties(const parameter_node& node, const name_symbols& n)
    : attenuation_mode_(get_parameter<int>(node, n[0], 0)),
      attenuation_texture_(get_parameter<std::string>(node, n[1], std::string())),
      falloff_exponent_(get_parameter<float>(node, n[2], 4.0f)),
      radial_falloff_relative_start_(get_parameter<float>(node, n[3], 0.0f)),
      radial_falloff_exponent_(get_parameter<float>(node, n[4], 2.0f)),
      is_medium_scattering_enabled_(get_parameter<bool>(node, n[5], true)),
      is_transparents_affecting_(get_parameter<bool>(node, n[6], true)),
      is_specular_illumination_enabled_(get_parameter<bool>(node, n[7], true)),
      is_particle_illumination_enabled_(get_parameter<bool>(node, n[8], true)),
      is_particle_shadow_enabled_(get_parameter<bool>(node, n[9], true)),
      is_dynamic_gi_(get_parameter<bool>(node, n[10], false)),
      photon_mapping_near_(get_parameter<float>(node, n[11], 0.1f)),
      photon_mapping_far_(get_parameter<float>(node, n[12], 5.0f)),
      photon_mapping_power_multiplier_(get_parameter<float>(node, n[13], 1.0f)),
      shadow_umbra_radius_(get_parameter<float>(node, n[14], 0.03f)),
      shadow_depth_bias_(get_parameter<float>(node, n[15], 0.1f)),
      shadow_map_resolution_factor_(get_parameter<float>(node, n[16], 0.125f)),
      csm_cascade_count_(get_parameter<int>(node, n[17], 1)),
      csm_use_camera_cascades_(get_parameter<bool>(node, n[18], false)),
      csm_first_cascade_delimiter_(get_parameter<float>(node, n[19], 0.15f)),
      csm_second_cascade_delimiter_(get_parameter<float>(node, n[20], 0.35f)),
      ambient_(get_parameter<float>(node, n[21], 0.0f)),
      light_volume_enabled_(get_parameter<bool>(node, n[22], false)),
      medium_absorption_(get_parameter<float>(node, n[23], 0.3f)),
      medium_albedo_(get_parameter<float>(node, n[24], 1.0f)),
      light_volume_tess_factor_(get_parameter<float>(node, n[25], 1.0f)),
      light_volume_integration_steps_(get_parameter<int>(node, n[26], 5)),
      light_volume_tessellation_scale_factor_(get_parameter<int>(node, n[27], 1)),
      casts_rt_shadows_(get_parameter<bool>(node, n[28], false)) {
    parameter_base* const in_table_order[parameter_count] = {
        &attenuation_mode_,
        &attenuation_texture_,
        &falloff_exponent_,
        &radial_falloff_relative_start_,
        &radial_falloff_exponent_,
        &is_medium_scattering_enabled_,
        &is_transparents_affecting_,
        &is_specular_illumination_enabled_,
        &is_particle_illumination_enabled_,
        &is_particle_shadow_enabled_,
        &is_dynamic_gi_,
        &photon_mapping_near_,
        &photon_mapping_far_,
        &photon_mapping_power_multiplier_,
        &shadow_umbra_radius_,
        &shadow_depth_bias_,
        &shadow_map_resolution_factor_,
        &csm_cascade_count_,
        &csm_use_camera_cascades_,
        &csm_first_cascade_delimiter_,
        &csm_second_cascade_delimiter_,
        &ambient_,
        &light_volume_enabled_,
        &medium_absorption_,
        &medium_albedo_,
        &light_volume_tess_factor_,
        &light_volume_integration_steps_,
        &light_volume_tessellation_scale_factor_,
        &casts_rt_shadows_,
    };
    std::size_t next = 0;
    for (int i = 0; i < parameter_count; ++i) {
        if (i == is_transparents_affecting_index || i == csm_cascade_count_index) continue;
        parameters_by_name_.emplace(n[i], in_table_order[i]);
        update_order_[next++] = in_table_order[i];
    }
}

void light_properties::update(float time) {
    for (parameter_base* p : update_order_) p->update(time);
}

bool light_properties::set_parameter_source(const symbol& name, const std::shared_ptr<parameter_source_base>& source) {
    const auto found = parameters_by_name_.find(name);
    if (found == parameters_by_name_.end()) return false;
    found->second->set_source(source);
    return true;
}

}  // namespace zel::graphics::rendering
