#pragma once
// The surface inputs every material has: diffuse colour, height scale and
// roughness constants, and the diffuse and normal textures at slots 0 and 2
// of the material resource table.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

// Also kept by the material builder for the scene's material table.
struct material_surface_parameters {
    parameter<math::vector<float, 3>> diffuse_color;
    parameter<float> height_scale;
    parameter<float> roughness_multiplier;
    parameter<float> roughness_bias;
    texture_parameter_type diffuse;
    texture_parameter_type normal;
};

class material_surface_shading_inputs {
public:
    static constexpr std::int32_t diffuse_slot = 0;
    static constexpr std::int32_t normal_slot = 2;

    material_surface_shading_inputs(symbol_table& symbols, const material_surface_parameters& parameters);
    material_surface_shading_inputs(const material_surface_shading_inputs&) = delete;
    material_surface_shading_inputs& operator=(const material_surface_shading_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture_collection& textures() { return textures_; }
    // The updaters advanced each frame: DiffuseColor only.
    const fixed_table<animatable_shader_constant_updater*, 8>& frame_updaters() const { return frame_; }

private:
    material_surface_parameters parameters_;
    parameter_shader_constant_updater<math::vector<float, 3>> diffuse_color_;
    parameter_shader_constant_updater<float> height_scale_;
    parameter_shader_constant_updater<float> roughness_multiplier_;
    parameter_shader_constant_updater<float> roughness_bias_;
    shader_input_updater_table table_;
    parameter_shader_input_texture_collection textures_;
    fixed_table<animatable_shader_constant_updater*, 8> frame_;
};

// Fills `parameters` from the node (diffuse_color, height_scale,
// roughness_multiplier, roughness_bias) and the material item's textures
// (diffuse, normal), in this order, and makes the inputs.
std::shared_ptr<material_surface_shading_inputs> make_material_surface_shading_inputs(
    symbol_table& symbols, parameter_node& node, const assets::material_texture_lookup& lookup,
    material_surface_parameters& parameters);

}  // namespace zel::graphics::rendering
