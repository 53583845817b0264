#include "engine/zel/graphics/rendering/rgba_blend_shader_inputs.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr const char channel_letters[] = "rgba";

std::string channel_name(std::size_t channel, const char* suffix) {
    return std::string("channel_") + channel_letters[channel] + suffix;
}

}  // namespace

void check_rgba_channel_use_count(std::int32_t channel_use_count, const std::string& material_name) {
    if (channel_use_count < 0 || channel_use_count > rgba_blend_shader_inputs::max_channels)
        throw graphics_error("Material \"" + material_name + "\": channel_use_count " +
                             std::to_string(channel_use_count) + " is outside 0..4.");
}

rgba_blend_shader_inputs::rgba_blend_shader_inputs(symbol_table& symbols, std::int32_t channel_use_count,
                                                   const rgba_blend_parameters& parameters,
                                                   const std::string& material_name)
    : channel_use_count_((check_rgba_channel_use_count(channel_use_count, material_name), channel_use_count)),
      parameters_(parameters),
      uv_offset_(parameters_.uv_offset[0], parameters_.uv_offset[1], parameters_.uv_offset[2],
                 parameters_.uv_offset[3]),
      uv_tile_multiplier_(parameters_.uv_tile_multiplier[0], parameters_.uv_tile_multiplier[1],
                          parameters_.uv_tile_multiplier[2], parameters_.uv_tile_multiplier[3]),
      diffuse_color_(parameters_.diffuse_color[0], parameters_.diffuse_color[1], parameters_.diffuse_color[2],
                     parameters_.diffuse_color[3]),
      table_(symbols, {{"RgbaBlendUVOffset", &uv_offset_},
                       {"RgbaBlendUVTileMultiplier", &uv_tile_multiplier_},
                       {"RgbaBlendDiffuseColor", &diffuse_color_}}) {
    textures_.add(symbols.get("blend_map"), blend_map_slot, parameters_.blend_map);
    for (std::int32_t i = 0; i < channel_use_count_; ++i) {
        const auto channel = static_cast<std::size_t>(i);
        textures_.add(symbols.get(channel_name(channel, "_diffuse").c_str()), first_diffuse_slot + i,
                      parameters_.diffuse[channel]);
        textures_.add(symbols.get(channel_name(channel, "_normal").c_str()), first_normal_slot + i,
                      parameters_.normal[channel]);
    }
}

std::shared_ptr<rgba_blend_shader_inputs> make_rgba_blend_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                        const assets::material_texture_lookup& lookup,
                                                                        const std::string& material_name) {
    rgba_blend_parameters parameters;
    take_source(parameters.blend_map, lookup.texture_parameter("blend_map"));
    parameter<int> count;
    bind_required(count, node, symbols, "channel_use_count");
    const std::int32_t channel_use_count = count.source()->value();
    check_rgba_channel_use_count(channel_use_count, material_name);
    for (std::int32_t i = 0; i < channel_use_count; ++i) {
        const auto channel = static_cast<std::size_t>(i);
        take_source(parameters.diffuse[channel], lookup.texture_parameter(channel_name(channel, "_diffuse")));
        take_source(parameters.normal[channel], lookup.texture_parameter(channel_name(channel, "_normal")));
    }
    for (std::size_t c = 0; c < 4; ++c)
        bind_required(parameters.uv_offset[c], node, symbols, channel_name(c, "_uv_offset").c_str());
    for (std::size_t c = 0; c < 4; ++c)
        bind_required(parameters.uv_tile_multiplier[c], node, symbols, channel_name(c, "_uv_tile_multiplier").c_str());
    for (std::size_t c = 0; c < 4; ++c)
        bind_required(parameters.diffuse_color[c], node, symbols, channel_name(c, "_diffuse_color").c_str());
    return std::make_shared<rgba_blend_shader_inputs>(symbols, channel_use_count, parameters, material_name);
}

}  // namespace zel::graphics::rendering
