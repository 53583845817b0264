#pragma once
// Planets: luminance from a cube texture at slot 3 with its intensity,
// grazing colour and exponent as constants, and the atmosphere's four
// parameters, which the planet shaders take from elsewhere but which a
// planet must have.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

struct planet_parameters {
    parameter<float> luminance_normal_intensity;
    parameter<math::vector<float, 3>> luminance_grazing_hdr_color;
    parameter<float> luminance_interpolation_exponent;
    parameter<float> atmosphere_scale;
    parameter<float> atmosphere_interpolation_interval_scale;
    parameter<float> atmosphere_interpolation_exponent;
    parameter<math::vector<float, 3>> atmosphere_hdr_color;
};

class planet_shader_inputs {
public:
    static constexpr std::int32_t luminance_slot = 3;

    planet_shader_inputs(symbol_table& symbols, const planet_parameters& parameters,
                         const texture_parameter_type& luminance_cubemap);
    planet_shader_inputs(const planet_shader_inputs&) = delete;
    planet_shader_inputs& operator=(const planet_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    // Viewed as a cube texture.
    parameter_shader_input_texture& texture() { return texture_; }
    const planet_parameters& parameters() const { return parameters_; }

private:
    planet_parameters parameters_;
    parameter_shader_constant_updater<float> normal_intensity_;
    parameter_shader_constant_updater<math::vector<float, 3>> grazing_color_;
    parameter_shader_constant_updater<float> interpolation_exponent_;
    shader_input_updater_table table_;
    parameter_shader_input_texture texture_;
};

// The node's seven planet parameters in record order, then the planet
// item's "luminance_cubemap".
std::shared_ptr<planet_shader_inputs> make_planet_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                const assets::material_texture_lookup& lookup);

}  // namespace zel::graphics::rendering
