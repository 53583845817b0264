#pragma once
// Alpha testing: the alpha texture at slot 4 and the tolerance below which
// a pixel is discarded.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"

namespace zel::graphics::rendering {

struct alpha_test_parameters {
    parameter<float> tolerance;
    texture_parameter_type alpha_test;
};

class alpha_test_shader_inputs {
public:
    static constexpr std::int32_t alpha_slot = 4;

    alpha_test_shader_inputs(symbol_table& symbols, const alpha_test_parameters& parameters);
    alpha_test_shader_inputs(const alpha_test_shader_inputs&) = delete;
    alpha_test_shader_inputs& operator=(const alpha_test_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture& texture() { return texture_; }
    symbol texture_name() const { return texture_name_; }

private:
    alpha_test_parameters parameters_;
    parameter_shader_constant_updater<float> tolerance_;
    shader_input_updater_table table_;
    parameter_shader_input_texture texture_;
    symbol texture_name_;
};

// Node parameter tolerance, then the alpha test item's texture "alpha_test".
std::shared_ptr<alpha_test_shader_inputs> make_alpha_test_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                        const assets::material_texture_lookup& lookup);

}  // namespace zel::graphics::rendering
