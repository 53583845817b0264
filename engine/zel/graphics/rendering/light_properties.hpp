#pragma once
// The settings every scene light shares, read from the light item's child
// node "zel_light_properties": attenuation, shadow, cascade, photon-mapping,
// medium and light-volume parameters. A missing child gives the parameter
// a constant source holding its default.
//
// Two parameters are fixed at scene building: "is_transparents_affecting"
// decides which passes the light joins and "csm_cascade_count" sizes the
// shadow views, so neither is ever updated nor rebound.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class light_properties {
public:
    // Parameters the properties hold, and how many of them follow the
    // timeline and accept new sources.
    static constexpr int parameter_count = 29;
    static constexpr int animated_parameter_count = 27;

    // Reads every parameter from `node` (a child of the name, else the
    // default). Interning takes the symbol table's lock.
    light_properties(symbol_table& symbols, const parameter_node& node);
    light_properties(const light_properties&) = delete;
    light_properties& operator=(const light_properties&) = delete;

    // Brings the 27 animated parameters to the timeline time, in table
    // order.
    void update(float time);

    // Rebinds the named animated parameter; false for any other name
    // (including the two fixed ones).
    bool set_parameter_source(const symbol& name, const std::shared_ptr<parameter_source_base>& source);

    parameter<int>& attenuation_mode() { return attenuation_mode_; }
    parameter<std::string>& attenuation_texture() { return attenuation_texture_; }
    parameter<float>& falloff_exponent() { return falloff_exponent_; }
    parameter<float>& radial_falloff_relative_start() { return radial_falloff_relative_start_; }
    parameter<float>& radial_falloff_exponent() { return radial_falloff_exponent_; }
    parameter<bool>& is_medium_scattering_enabled() { return is_medium_scattering_enabled_; }
    parameter<bool>& is_transparents_affecting() { return is_transparents_affecting_; }
    parameter<bool>& is_specular_illumination_enabled() { return is_specular_illumination_enabled_; }
    parameter<bool>& is_particle_illumination_enabled() { return is_particle_illumination_enabled_; }
    parameter<bool>& is_particle_shadow_enabled() { return is_particle_shadow_enabled_; }
    parameter<bool>& is_dynamic_gi() { return is_dynamic_gi_; }
    parameter<float>& photon_mapping_near() { return photon_mapping_near_; }
    parameter<float>& photon_mapping_far() { return photon_mapping_far_; }
    parameter<float>& photon_mapping_power_multiplier() { return photon_mapping_power_multiplier_; }
    parameter<float>& shadow_umbra_radius() { return shadow_umbra_radius_; }
    parameter<float>& shadow_depth_bias() { return shadow_depth_bias_; }
    parameter<float>& shadow_map_resolution_factor() { return shadow_map_resolution_factor_; }
    parameter<int>& csm_cascade_count() { return csm_cascade_count_; }
    parameter<bool>& csm_use_camera_cascades() { return csm_use_camera_cascades_; }
    parameter<float>& csm_first_cascade_delimiter() { return csm_first_cascade_delimiter_; }
    parameter<float>& csm_second_cascade_delimiter() { return csm_second_cascade_delimiter_; }
    parameter<float>& ambient() { return ambient_; }
    parameter<bool>& light_volume_enabled() { return light_volume_enabled_; }
    parameter<float>& medium_absorption() { return medium_absorption_; }
    parameter<float>& medium_albedo() { return medium_albedo_; }
    parameter<float>& light_volume_tess_factor() { return light_volume_tess_factor_; }
    parameter<int>& light_volume_integration_steps() { return light_volume_integration_steps_; }
    parameter<int>& light_volume_tessellation_scale_factor() { return light_volume_tessellation_scale_factor_; }
    parameter<bool>& casts_rt_shadows() { return casts_rt_shadows_; }

    // The current values through the bound sources (the default's constant
    // source when the item gave none).
    template <class T>
    static T current(const parameter<T>& p) {
        return p.source() ? p.source()->value() : T{};
    }

    // Index in the renderer's attenuation texture collection; set by the
    // light builder for attenuation mode 4.
    std::int32_t attenuation_texture_index() const { return attenuation_texture_index_; }
    void set_attenuation_texture_index(std::int32_t index) { attenuation_texture_index_ = index; }

    // The animated parameters by interned name.
    const std::map<symbol, parameter_base*>& parameters_by_name() const { return parameters_by_name_; }

private:
    using name_symbols = std::array<symbol, parameter_count>;
    static name_symbols intern_names(symbol_table& symbols);
    light_properties(const parameter_node& node, const name_symbols& names);

    parameter<int> attenuation_mode_;
    parameter<std::string> attenuation_texture_;
    parameter<float> falloff_exponent_;
    parameter<float> radial_falloff_relative_start_;
    parameter<float> radial_falloff_exponent_;
    parameter<bool> is_medium_scattering_enabled_;
    parameter<bool> is_transparents_affecting_;
    parameter<bool> is_specular_illumination_enabled_;
    parameter<bool> is_particle_illumination_enabled_;
    parameter<bool> is_particle_shadow_enabled_;
    parameter<bool> is_dynamic_gi_;
    parameter<float> photon_mapping_near_;
    parameter<float> photon_mapping_far_;
    parameter<float> photon_mapping_power_multiplier_;
    parameter<float> shadow_umbra_radius_;
    parameter<float> shadow_depth_bias_;
    parameter<float> shadow_map_resolution_factor_;
    parameter<int> csm_cascade_count_;
    parameter<bool> csm_use_camera_cascades_;
    parameter<float> csm_first_cascade_delimiter_;
    parameter<float> csm_second_cascade_delimiter_;
    parameter<float> ambient_;
    parameter<bool> light_volume_enabled_;
    parameter<float> medium_absorption_;
    parameter<float> medium_albedo_;
    parameter<float> light_volume_tess_factor_;
    parameter<int> light_volume_integration_steps_;
    parameter<int> light_volume_tessellation_scale_factor_;
    parameter<bool> casts_rt_shadows_;

    std::int32_t attenuation_texture_index_ = 0;
    std::map<symbol, parameter_base*> parameters_by_name_;
    // The same 27 parameters in table order, the order updates run in.
    std::array<parameter_base*, animated_parameter_count> update_order_{};
};

}  // namespace zel::graphics::rendering
