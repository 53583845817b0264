#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"

namespace zel::graphics::rendering {

luminance_shader_inputs::luminance_shader_inputs(symbol_table& symbols, const luminance_parameters& parameters)
    : parameters_(parameters),
      normal_color_(parameters_.normal_color),
      grazing_color_(parameters_.grazing_color),
      interpolation_exponent_(parameters_.interpolation_exponent),
      table_(symbols, {{"LuminanceNormalColor", &normal_color_},
                       {"LuminanceGrazingColor", &grazing_color_},
                       {"LuminanceInterpolationExponent", &interpolation_exponent_}}),
      texture_(luminance_slot, parameters_.luminance),
      texture_name_(symbols.get("luminance")) {}

std::shared_ptr<luminance_shader_inputs> make_luminance_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                      const assets::material_texture_lookup& lookup,
                                                                      luminance_parameters& parameters) {
    bind_required(parameters.normal_color, node, symbols, "luminance_normal_hdr_color");
    bind_required(parameters.grazing_color, node, symbols, "luminance_grazing_hdr_color");
    bind_required(parameters.interpolation_exponent, node, symbols, "luminance_interpolation_exponent");
    take_source(parameters.luminance, lookup.texture_parameter("luminance"));
    return std::make_shared<luminance_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
