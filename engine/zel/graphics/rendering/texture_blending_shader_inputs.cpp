#include "engine/zel/graphics/rendering/texture_blending_shader_inputs.hpp"

namespace zel::graphics::rendering {

texture_blending_shader_inputs::texture_blending_shader_inputs(symbol_table& symbols,
                                                               const texture_blending_parameters& parameters)
    : parameters_(parameters) {
    textures_.add(symbols.get("displacement1"), displacement1_slot, parameters_.displacement1);
    textures_.add(symbols.get("normal1"), normal1_slot, parameters_.normal1);
    textures_.add(symbols.get("diffuse1"), diffuse1_slot, parameters_.diffuse1);
    textures_.add(symbols.get("luminance1"), luminance1_slot, parameters_.luminance1);
    if (parameters_.detail1.source()) textures_.add(symbols.get("detail1"), detail1_slot, parameters_.detail1);
}

std::shared_ptr<texture_blending_shader_inputs> make_texture_blending_shader_inputs(
    symbol_table& symbols, const assets::material_texture_lookup& lookup) {
    texture_blending_parameters parameters;
    take_source(parameters.displacement1, lookup.texture_parameter("displacement1"));
    take_source(parameters.diffuse1, lookup.texture_parameter("diffuse1"));
    take_source(parameters.normal1, lookup.texture_parameter("normal1"));
    take_source(parameters.luminance1, lookup.texture_parameter("luminance1"));
    take_source(parameters.detail1, lookup.texture_parameter("detail1"));
    return std::make_shared<texture_blending_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
