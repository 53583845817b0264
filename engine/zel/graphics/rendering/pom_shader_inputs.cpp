#include "engine/zel/graphics/rendering/pom_shader_inputs.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics::rendering {

pom_shader_inputs::pom_shader_inputs(symbol_table& symbols, const pom_parameters& parameters)
    : parameters_(parameters),
      displacement_scale_(parameters_.displacement_scale),
      table_(symbols, {{"PomDisplacementScale", &displacement_scale_}}),
      texture_(parallax_slot, parameters_.parallax) {}

std::string parallax_texture_name(const std::string& normal_map) {
    return normal_map.substr(0, normal_map.find("_n.")) + "_pom0.tga";
}

std::shared_ptr<pom_shader_inputs> make_pom_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                          const assets::material_texture_lookup& lookup) {
    pom_parameters parameters;
    const std::shared_ptr<parameter_node> normal = required_child(node, symbols, "normal");
    const auto text = std::dynamic_pointer_cast<parameter_source<std::string>>(normal->source());
    if (!text) throw graphics_error("Parameter \"normal\" has no value of the type asked for.");
    take_source(parameters.parallax, lookup.texture_for_file(parallax_texture_name(text->value())));
    bind_required(parameters.displacement_scale, node, symbols, "displacement_scale");
    return std::make_shared<pom_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
