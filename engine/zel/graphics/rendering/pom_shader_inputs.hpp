#pragma once
// Parallax occlusion mapping: a conservative height texture at slot 5,
// found beside the material's normal map, and the displacement scale.
#include <memory>
#include <string>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"

namespace zel::graphics::rendering {

struct pom_parameters {
    texture_parameter_type parallax;
    parameter<float> displacement_scale;
};

class pom_shader_inputs {
public:
    static constexpr std::int32_t parallax_slot = 5;

    pom_shader_inputs(symbol_table& symbols, const pom_parameters& parameters);
    pom_shader_inputs(const pom_shader_inputs&) = delete;
    pom_shader_inputs& operator=(const pom_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture& texture() { return texture_; }

private:
    pom_parameters parameters_;
    parameter_shader_constant_updater<float> displacement_scale_;
    shader_input_updater_table table_;
    parameter_shader_input_texture texture_;
};

// The height texture's file beside a normal map: the name up to the first
// "_n." (all of it without one) followed by "_pom0.tga".
std::string parallax_texture_name(const std::string& normal_map);

// The node's "normal" text names the normal map; its parallax texture is
// loaded through the lookup's loading context. Then displacement_scale.
std::shared_ptr<pom_shader_inputs> make_pom_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                          const assets::material_texture_lookup& lookup);

}  // namespace zel::graphics::rendering
