#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"

namespace zel::graphics::rendering {

material_surface_shading_inputs::material_surface_shading_inputs(symbol_table& symbols,
                                                                 const material_surface_parameters& parameters)
    : parameters_(parameters),
      diffuse_color_(parameters_.diffuse_color),
      height_scale_(parameters_.height_scale),
      roughness_multiplier_(parameters_.roughness_multiplier),
      roughness_bias_(parameters_.roughness_bias),
      table_(symbols, {{"DiffuseColor", &diffuse_color_},
                       {"HeightScale", &height_scale_},
                       {"RoughnessMultiplier", &roughness_multiplier_},
                       {"RoughnessBias", &roughness_bias_}}) {
    textures_.add(symbols.get("diffuse"), diffuse_slot, parameters_.diffuse);
    textures_.add(symbols.get("normal"), normal_slot, parameters_.normal);
    frame_.push_back(&diffuse_color_);
}

std::shared_ptr<material_surface_shading_inputs> make_material_surface_shading_inputs(
    symbol_table& symbols, parameter_node& node, const assets::material_texture_lookup& lookup,
    material_surface_parameters& parameters) {
    bind_required(parameters.diffuse_color, node, symbols, "diffuse_color");
    bind_required(parameters.height_scale, node, symbols, "height_scale");
    bind_required(parameters.roughness_multiplier, node, symbols, "roughness_multiplier");
    bind_required(parameters.roughness_bias, node, symbols, "roughness_bias");
    take_source(parameters.diffuse, lookup.texture_parameter("diffuse"));
    take_source(parameters.normal, lookup.texture_parameter("normal"));
    return std::make_shared<material_surface_shading_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
