#pragma once
// Glass: the reflectance at normal incidence and two derived terms, the
// Fresnel normalisation 1 / (1 − r0)² and the ratio of the visual to the
// measured thickness, recomputed by update. No textures.
#include <memory>

#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"

namespace zel::graphics::rendering {

struct glass_parameters {
    parameter<float> visual_thickness;
    parameter<float> measured_thickness;
    parameter<float> incidence_reflection;
};

class glass_shader_inputs {
public:
    // Computes the derived terms at time 0, so the constants are valid
    // right away.
    glass_shader_inputs(symbol_table& symbols, const glass_parameters& parameters);
    glass_shader_inputs(const glass_shader_inputs&) = delete;
    glass_shader_inputs& operator=(const glass_shader_inputs&) = delete;

    // Plain float arithmetic: r0 = 1 gives +inf, a zero measured thickness
    // inf or NaN, as the shader would compute them.
    void update(float time);

    const shader_input_updater_table& updaters() const { return table_; }
    const glass_parameters& parameters() const { return parameters_; }

private:
    glass_parameters parameters_;
    parameter_shader_constant_updater<float> r0_;
    basic_shader_constant_updater<float> parameter_a_;
    basic_shader_constant_updater<float> parameter_b_;
    shader_input_updater_table table_;
};

// Node parameters glass_visual_thickness, glass_measured_thickess (the
// content's spelling) and glass_incidence_reflection.
std::shared_ptr<glass_shader_inputs> make_glass_shader_inputs(symbol_table& symbols, parameter_node& node);

}  // namespace zel::graphics::rendering
