#pragma once
// The table of the render-target set: one row per target, chain or buffer,
// in construction order, with its size rule, format, usage, resting state,
// clear value and placement. Construction, views, debug registration and
// the tests all read it.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/zel/graphics/resource_descriptions.hpp"

namespace zel::graphics::rendering {

enum class target : std::int32_t {
    illumination_texture,
    unshadowed_illumination_texture,
    shadowed_illumination_texture,
    volume_illumination_texture,
    gi_volume_illumination_texture,
    unshadowed_volume_illumination,
    ssr_texture,
    reflection_preintegrated_brdf_texture,
    reflection_normal_and_roughness_texture,
    hiz_depth,
    reflection_velocity,
    reflected_depth_curvature,
    ssr_work_chain,
    reflection_taa_preintegrated_brdf_chain,
    reflection_temporal_depth_chain,
    reflection_history_copies,
    bloom_filter_r,
    bloom_filter_g,
    bloom_filter_b,
    bloom_work_chain_R,
    bloom_work_chain_G,
    bloom_work_chain_B,
    lens_reflections_r_32bit_work,
    lens_reflections_g_32bit_work,
    lens_reflections_b_32bit_work,
    camera_post_effects,
    tone_map_intermediate_target,
    gbuffer_albedo,
    gbuffer_normal,
    directional_light_shadow_cascades,
    oit_buffer_transmittance_texture,
    oit_buffer_composition_texture,
    distortion_particles_buffer_texture,
    in_scattering_texture,
    foam_thickness_texture,
    dof_work_chain,
    gbuffer_half_depth,
    gbuffer_quarter_depth,
    rt_reference,
    rtao,
    rt_photon_mapping_debug,
    photon_mapping_filter_chain,
    photon_mapping_dir_filter_chain,
    photon_mapping_detail_filter_chain,
    photon_mapping_filter_temporal_irradiance_chain,
    photon_irradiance,
    photon_direction,
    full_resolution_depth_gradient,
    half_resolution_depth_gradient,
    half_resolution_min_pool_depth,
    quarter_resolution_min_pool_depth,
    reflect_ray_length,
    reflect_attributes,
    rt_abuffer_reflect,
    reflection_illumination_result_texture,
    rt_shadows_mask_texture,
    rt_shadows_density_map,
    rt_reflect_mask,
    full_resolution_color_target,
    velocities,
    ssao_depth,
    ssao,
    ssao_chain,
    assao_half_depths,
    assao_chain,
    assao_chain_low,
    assao_array,
    assao_array_low,
    abuffer_resolve_and_dof_result,
    abuffer_buffer_a,
    abuffer_buffer_b,
    abuffer_buffer_c,
    abuffer_buffer_d,
    abuffer_buffer_e,
    luminance_or_combined_illumination,
    quarter_illumination,
    eighth_illumination,  // "1p8_illumination"
    resolved_illumination_render_size,
    resolved_illumination_output_size,
    illumination_work_texture,
    dof_bokeh_buffer,
    depth_work_texture,
    gbuffer_depth,
    visibility_function_buffer,
    abuffer_oit_result,
    bloom_procedural_filter,
    bloom_result,
    lens_reflections_procedural_kernel,
    lens_reflections_kernel_textures,
    temporal_textures,
    taa_resolved_texture,
    temporal_depth_textures,
    lens_reflections_vignette,
    output_resolution_texture,
    luminance_or_combined_illumination_copy,
    count
};

namespace target_state {
constexpr resource_state common = 0;
constexpr resource_state render_target = 4;
constexpr resource_state unordered_access = 8;
constexpr resource_state depth_read = 32;
constexpr resource_state non_pixel_shader_resource = 64;
constexpr resource_state pixel_shader_resource = 128;
constexpr resource_state shader_resource = 192;
constexpr resource_state indirect_argument = 512;
constexpr resource_state copy_dest = 1024;
constexpr resource_state copy_source = 2048;
}  // namespace target_state

enum class target_kind : std::uint8_t { texture, chain, buffer };

// Size rules: R render size, H half, Q quarter, R/4 truncating, O output,
// O/4 and O/8 rounding up, F the FFT size, the depth-of-field work size,
// the cascade size N, and the buffers' byte rules.
enum class size_rule : std::uint8_t {
    render,
    half,
    quarter,
    render_quarter,
    output,
    output_quarter,
    output_eighth,
    fft,
    dof_work,
    cascade,
    abuffer_a,
    abuffer_bc,
    abuffer_d,
    abuffer_e,
    dof_bokeh,
    visibility_function
};

// Where the memory comes from: a lane of the unordered-access or the
// render-target heap, or a committed resource (visible to every node or
// not).
enum class placement_kind : std::uint8_t { heap_ua, heap_rt, committed, committed_all_nodes };

// Array and mip counts that come from the options or the scene.
enum class count_rule : std::uint8_t { one, hiz_mips, reflection_samples, cascades, density_maps };

// Targets made only under a condition.
enum class condition : std::uint8_t { always, cascades, eighth_resolution };

struct target_row {
    target id;
    const char* name;
    target_kind kind;
    size_rule size;
    DXGI_FORMAT format;
    std::uint32_t usage;
    // Textures and buffers: the resting state. Chains: the state of the
    // write set (the read set rests in `read_state`).
    resource_state state;
    resource_state read_state;
    // Colour or depth clear in `clear_format`; UNKNOWN: none.
    DXGI_FORMAT clear_format;
    float clear[4];
    placement_kind placement;
    std::int32_t lane;
    // Textures of this row (chains: textures per set).
    std::int32_t instances;
    std::int32_t mips;
    count_rule mip_rule;
    std::int32_t array_size;
    count_rule array_rule;
    condition made_when;
    // Chains that create every texture in COMMON.
    bool common_chain;
};

// Every row, in the order of `target`.
std::span<const target_row> target_table();
const target_row& row_of(target id);

}  // namespace zel::graphics::rendering
