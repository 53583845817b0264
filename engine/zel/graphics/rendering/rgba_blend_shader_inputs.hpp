#pragma once
// RGBA blending: a blend map at slot 13 whose four channels weigh up to four
// diffuse textures (slots 14 to 17) and normal textures (18 to 21), each
// channel with its own texture-coordinate offset, tiling and diffuse
// colour, written as four-element constant arrays.
#include <array>
#include <memory>
#include <string>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/parameter_shader_constant_array_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

struct rgba_blend_parameters {
    texture_parameter_type blend_map;
    // Channels r, g, b, a; only the first channel_use_count have textures.
    std::array<texture_parameter_type, 4> diffuse;
    std::array<texture_parameter_type, 4> normal;
    std::array<parameter<math::vector<float, 2>>, 4> uv_offset;
    std::array<parameter<float>, 4> uv_tile_multiplier;
    std::array<parameter<math::vector<float, 3>>, 4> diffuse_color;
};

class rgba_blend_shader_inputs {
public:
    static constexpr std::int32_t max_channels = 4;
    static constexpr std::int32_t blend_map_slot = 13;
    static constexpr std::int32_t first_diffuse_slot = 14;
    static constexpr std::int32_t first_normal_slot = 18;

    // A channel count outside 0..4 is a graphics_error naming the material:
    // the records and the table have room for four channels.
    rgba_blend_shader_inputs(symbol_table& symbols, std::int32_t channel_use_count,
                             const rgba_blend_parameters& parameters, const std::string& material_name = {});
    rgba_blend_shader_inputs(const rgba_blend_shader_inputs&) = delete;
    rgba_blend_shader_inputs& operator=(const rgba_blend_shader_inputs&) = delete;

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture_collection& textures() { return textures_; }
    std::int32_t channel_use_count() const { return channel_use_count_; }

private:
    std::int32_t channel_use_count_;
    rgba_blend_parameters parameters_;
    parameter_shader_constant_array_updater<math::vector<float, 2>, 4> uv_offset_;
    parameter_shader_constant_array_updater<float, 4> uv_tile_multiplier_;
    parameter_shader_constant_array_updater<math::vector<float, 3>, 4> diffuse_color_;
    shader_input_updater_table table_;
    parameter_shader_input_texture_collection textures_;
};

// The count must lie in 0..4; otherwise a graphics_error naming the
// material.
void check_rgba_channel_use_count(std::int32_t channel_use_count, const std::string& material_name);

// The rgba item's blend_map, the node's channel_use_count (read once), the
// channel textures "channel_<c>_diffuse" and "channel_<c>_normal" below
// that count, then the node's per-channel uv offsets, uv tile multipliers
// and diffuse colours, all four channels whatever the count.
std::shared_ptr<rgba_blend_shader_inputs> make_rgba_blend_shader_inputs(symbol_table& symbols, parameter_node& node,
                                                                        const assets::material_texture_lookup& lookup,
                                                                        const std::string& material_name = {});

}  // namespace zel::graphics::rendering
