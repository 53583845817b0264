#include "engine/zel/graphics/rendering/planet_shader_inputs.hpp"

namespace zel::graphics::rendering {

planet_shader_inputs::planet_shader_inputs(symbol_table& symbols, const planet_parameters& parameters,
                                           const texture_parameter_type& luminance_cubemap)
    : parameters_(parameters),
      normal_intensity_(parameters_.luminance_normal_intensity),
      grazing_color_(parameters_.luminance_grazing_hdr_color),
      interpolation_exponent_(parameters_.luminance_interpolation_exponent),
      table_(symbols, {{"LuminanceNormalIntensity", &normal_intensity_},
                       {"LuminanceGrazingColor", &grazing_color_},
                       {"LuminanceInterpolationExponent", &interpolation_exponent_}}),
      texture_(luminance_slot, luminance_cubemap) {}

std::shared_ptr<planet_shader_inputs> make_planet_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                const assets::material_texture_lookup& lookup) {
    planet_parameters parameters;
    bind_required(parameters.luminance_normal_intensity, node, symbols, "luminance_normal_intensity");
    bind_required(parameters.luminance_grazing_hdr_color, node, symbols, "luminance_grazing_hdr_color");
    bind_required(parameters.luminance_interpolation_exponent, node, symbols, "luminance_interpolation_exponent");
    bind_required(parameters.atmosphere_scale, node, symbols, "atmosphere_scale");
    bind_required(parameters.atmosphere_interpolation_interval_scale, node, symbols,
                  "atmosphere_interpolation_interval_scale");
    bind_required(parameters.atmosphere_interpolation_exponent, node, symbols, "atmosphere_interpolation_exponent");
    bind_required(parameters.atmosphere_hdr_color, node, symbols, "atmosphere_hdr_color");
    const texture_parameter_type cubemap = lookup.texture_parameter("luminance_cubemap");
    return std::make_shared<planet_shader_inputs>(symbols, parameters, cubemap);
}

}  // namespace zel::graphics::rendering
