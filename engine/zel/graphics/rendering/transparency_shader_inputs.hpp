#pragma once
// Plain transparency: the transparency map at slot 4 (the alpha-test slot;
// the input set adds it after the alpha-test texture) and the overall
// transparency.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"

namespace zel::graphics::rendering {

struct transparency_parameters {
    parameter<float> transparency;
    texture_parameter_type transparency_map;
};

class transparency_shader_inputs {
public:
    static constexpr std::int32_t transparency_slot = 4;

    transparency_shader_inputs(symbol_table& symbols, const transparency_parameters& parameters);
    transparency_shader_inputs(const transparency_shader_inputs&) = delete;
    transparency_shader_inputs& operator=(const transparency_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture& texture() { return texture_; }
    symbol texture_name() const { return texture_name_; }
    const parameter<float>& transparency() const { return parameters_.transparency; }

private:
    transparency_parameters parameters_;
    parameter_shader_constant_updater<float> transparency_;
    shader_input_updater_table table_;
    parameter_shader_input_texture texture_;
    symbol texture_name_;
};

// Node parameter transparency, then the transparency item's texture
// "transparency_map".
std::shared_ptr<transparency_shader_inputs> make_transparency_shader_inputs(
    symbol_table& symbols, parameter_node& node, const assets::material_texture_lookup& lookup);

}  // namespace zel::graphics::rendering
