#pragma once
// Texture blending: the second set of textures that a material blends its
// own with. No constants.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"

namespace zel::graphics::rendering {

struct texture_blending_parameters {
    texture_parameter_type displacement1;
    texture_parameter_type normal1;
    texture_parameter_type diffuse1;
    texture_parameter_type luminance1;
    texture_parameter_type detail1;
};

class texture_blending_shader_inputs {
public:
    static constexpr std::int32_t displacement1_slot = 23;
    static constexpr std::int32_t normal1_slot = 9;
    static constexpr std::int32_t diffuse1_slot = 7;
    static constexpr std::int32_t luminance1_slot = 10;
    static constexpr std::int32_t detail1_slot = 11;

    // detail1 is added only when its parameter has a source.
    texture_blending_shader_inputs(symbol_table& symbols, const texture_blending_parameters& parameters);
    texture_blending_shader_inputs(const texture_blending_shader_inputs&) = delete;
    texture_blending_shader_inputs& operator=(const texture_blending_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture_collection& textures() { return textures_; }

private:
    texture_blending_parameters parameters_;
    shader_input_updater_table table_;
    parameter_shader_input_texture_collection textures_;
};

// The texture blending item's displacement1, diffuse1, normal1, luminance1
// and detail1, in this order.
std::shared_ptr<texture_blending_shader_inputs> make_texture_blending_shader_inputs(
    symbol_table& symbols, const assets::material_texture_lookup& lookup);

}  // namespace zel::graphics::rendering
