#pragma once
// Self-illumination: the luminance texture at slot 3 and the HDR colours
// seen head-on and at grazing angles with the exponent blending them.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

// Also kept by the material builder for the scene's material table.
struct luminance_parameters {
    texture_parameter_type luminance;
    parameter<math::vector<float, 3>> normal_color;
    parameter<math::vector<float, 3>> grazing_color;
    parameter<float> interpolation_exponent;
};

class luminance_shader_inputs {
public:
    static constexpr std::int32_t luminance_slot = 3;

    luminance_shader_inputs(symbol_table& symbols, const luminance_parameters& parameters);
    luminance_shader_inputs(const luminance_shader_inputs&) = delete;
    luminance_shader_inputs& operator=(const luminance_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture& texture() { return texture_; }
    symbol texture_name() const { return texture_name_; }

private:
    luminance_parameters parameters_;
    parameter_shader_constant_updater<math::vector<float, 3>> normal_color_;
    parameter_shader_constant_updater<math::vector<float, 3>> grazing_color_;
    parameter_shader_constant_updater<float> interpolation_exponent_;
    shader_input_updater_table table_;
    parameter_shader_input_texture texture_;
    symbol texture_name_;
};

// Node parameters luminance_normal_hdr_color, luminance_grazing_hdr_color,
// luminance_interpolation_exponent, then the texture "luminance" of the
// luminance item.
std::shared_ptr<luminance_shader_inputs> make_luminance_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                      const assets::material_texture_lookup& lookup,
                                                                      luminance_parameters& parameters);

}  // namespace zel::graphics::rendering
