#pragma once
// Detail texturing: a combined normal and diffuse detail texture at slot 6,
// its weights and tilings packed into one float4 and its fade-out range
// into a float2, recomputed by update.
#include <memory>

#include "engine/zel/graphics/assets/material_texture_lookup.hpp"
#include "engine/zel/graphics/basic_shader_constant_updater.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics::rendering {

struct texture_detail_parameters {
    texture_parameter_type normal_and_diffuse_detail;
    parameter<float> diffuse_weight;
    parameter<float> normal_weight;
    parameter<float> diffuse_tiling;
    parameter<float> normal_tiling;
    parameter<float> fade_out_start;
    parameter<float> fade_out_end;
};

class texture_detail_shader_inputs {
public:
    static constexpr std::int32_t detail_slot = 6;

    texture_detail_shader_inputs(symbol_table& symbols, const texture_detail_parameters& parameters);
    texture_detail_shader_inputs(const texture_detail_shader_inputs&) = delete;
    texture_detail_shader_inputs& operator=(const texture_detail_shader_inputs&) = delete;

    // (diffuse weight, normal weight, diffuse tiling, normal tiling) and
    // (fade-out start, fade-out length) at the time; both stay zero until
    // the first update.
    void update(float time);

    const shader_input_updater_table& updaters() const { return table_; }
    parameter_shader_input_texture& texture() { return texture_; }
    symbol texture_name() const { return texture_name_; }

private:
    texture_detail_parameters parameters_;
    basic_shader_constant_updater<math::vector<float, 4>> weights_and_tiling_;
    basic_shader_constant_updater<math::vector<float, 2>> fade_out_;
    shader_input_updater_table table_;
    parameter_shader_input_texture texture_;
    symbol texture_name_;
};

// The detail item's texture "normal_and_diffuse_detail", then the node's
// diffuse_weight, normal_weight, diffuse_tiling, normal_tiling,
// fade_out_start and fade_out_end.
std::shared_ptr<texture_detail_shader_inputs> make_texture_detail_shader_inputs(
    symbol_table& symbols, parameter_node& node, const assets::material_texture_lookup& lookup);

}  // namespace zel::graphics::rendering
