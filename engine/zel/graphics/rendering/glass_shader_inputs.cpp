#include "engine/zel/graphics/rendering/glass_shader_inputs.hpp"

namespace zel::graphics::rendering {
namespace {

float value_at(const parameter<float>& p, float time) { return p.source() ? p.source()->value(time) : 0.0f; }

}  // namespace

glass_shader_inputs::glass_shader_inputs(symbol_table& symbols, const glass_parameters& parameters)
    : parameters_(parameters),
      r0_(parameters_.incidence_reflection),
      table_(symbols, {{"GlassR0", &r0_}, {"GlassParameterA", &parameter_a_}, {"GlassParameterB", &parameter_b_}}) {
    update(0.0f);
}

void glass_shader_inputs::update(float time) {
    r0_.update(time);
    const float r0 = value_at(parameters_.incidence_reflection, time);
    const float visual = value_at(parameters_.visual_thickness, time);
    const float measured = value_at(parameters_.measured_thickness, time);
    parameter_a_.set(1.0f / ((1.0f - r0) * (1.0f - r0)));
    parameter_b_.set(visual / measured);
}

std::shared_ptr<glass_shader_inputs> make_glass_shader_inputs(symbol_table& symbols, parameter_node& node) {
    glass_parameters parameters;
    bind_required(parameters.visual_thickness, node, symbols, "glass_visual_thickness");
    bind_required(parameters.measured_thickness, node, symbols, "glass_measured_thickess");
    bind_required(parameters.incidence_reflection, node, symbols, "glass_incidence_reflection");
    return std::make_shared<glass_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
