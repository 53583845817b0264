#include "engine/zel/graphics/rendering/transparency_shader_inputs.hpp"

namespace zel::graphics::rendering {

transparency_shader_inputs::transparency_shader_inputs(symbol_table& symbols,
                                                       const transparency_parameters& parameters)
    : parameters_(parameters),
      transparency_(parameters_.transparency),
      table_(symbols, {{"Transparency", &transparency_}}),
      texture_(transparency_slot, parameters_.transparency_map),
      texture_name_(symbols.get("transparency_map")) {}

std::shared_ptr<transparency_shader_inputs> make_transparency_shader_inputs(
    symbol_table& symbols, parameter_node& node, const assets::material_texture_lookup& lookup) {
    transparency_parameters parameters;
    bind_required(parameters.transparency, node, symbols, "transparency");
    take_source(parameters.transparency_map, lookup.texture_parameter("transparency_map"));
    return std::make_shared<transparency_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
