#include "engine/zel/graphics/rendering/alpha_test_shader_inputs.hpp"

namespace zel::graphics::rendering {

alpha_test_shader_inputs::alpha_test_shader_inputs(symbol_table& symbols, const alpha_test_parameters& parameters)
    : parameters_(parameters),
      tolerance_(parameters_.tolerance),
      table_(symbols, {{"AlphaTestTolerance", &tolerance_}}),
      texture_(alpha_slot, parameters_.alpha_test),
      texture_name_(symbols.get("alpha_test")) {}

std::shared_ptr<alpha_test_shader_inputs> make_alpha_test_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                        const assets::material_texture_lookup& lookup) {
    alpha_test_parameters parameters;
    bind_required(parameters.tolerance, node, symbols, "tolerance");
    take_source(parameters.alpha_test, lookup.texture_parameter("alpha_test"));
    return std::make_shared<alpha_test_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
