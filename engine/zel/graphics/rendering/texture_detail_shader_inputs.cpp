#include "engine/zel/graphics/rendering/texture_detail_shader_inputs.hpp"

namespace zel::graphics::rendering {
namespace {

float advanced(parameter<float>& p, float time) {
    p.update(time);
    return p.source() ? p.source()->value() : 0.0f;
}

}  // namespace

texture_detail_shader_inputs::texture_detail_shader_inputs(symbol_table& symbols,
                                                           const texture_detail_parameters& parameters)
    : parameters_(parameters),
      table_(symbols, {{"DiffuseAndNormalWeightsAndTiling", &weights_and_tiling_},
                       {"FadeOutStartAndLength", &fade_out_}}),
      texture_(detail_slot, parameters_.normal_and_diffuse_detail),
      texture_name_(symbols.get("normal_and_diffuse_detail")) {}

void texture_detail_shader_inputs::update(float time) {
    if (!parameters_.diffuse_tiling.source()) return;
    const float diffuse_weight = advanced(parameters_.diffuse_weight, time);
    const float normal_weight = advanced(parameters_.normal_weight, time);
    const float diffuse_tiling = advanced(parameters_.diffuse_tiling, time);
    const float normal_tiling = advanced(parameters_.normal_tiling, time);
    const float fade_out_start = advanced(parameters_.fade_out_start, time);
    const float fade_out_end = advanced(parameters_.fade_out_end, time);
    weights_and_tiling_.set(math::vector<float, 4>{{diffuse_weight, normal_weight, diffuse_tiling, normal_tiling}});
    fade_out_.set(math::vector<float, 2>{{fade_out_start, fade_out_end - fade_out_start}});
}

std::shared_ptr<texture_detail_shader_inputs> make_texture_detail_shader_inputs(
    symbol_table& symbols, parameter_node& node, const assets::material_texture_lookup& lookup) {
    texture_detail_parameters parameters;
    take_source(parameters.normal_and_diffuse_detail, lookup.texture_parameter("normal_and_diffuse_detail"));
    bind_required(parameters.diffuse_weight, node, symbols, "diffuse_weight");
    bind_required(parameters.normal_weight, node, symbols, "normal_weight");
    bind_required(parameters.diffuse_tiling, node, symbols, "diffuse_tiling");
    bind_required(parameters.normal_tiling, node, symbols, "normal_tiling");
    bind_required(parameters.fade_out_start, node, symbols, "fade_out_start");
    bind_required(parameters.fade_out_end, node, symbols, "fade_out_end");
    return std::make_shared<texture_detail_shader_inputs>(symbols, parameters);
}

}  // namespace zel::graphics::rendering
