#include "engine/zel/graphics/rendering/target_resource_library/target_table.hpp"

#include <array>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics::rendering {
namespace {

using namespace target_state;

constexpr std::uint32_t SR = 1, RT = 2, DS = 4, UA = 8;
constexpr DXGI_FORMAT none = DXGI_FORMAT_UNKNOWN;
constexpr DXGI_FORMAT illumination = DXGI_FORMAT_R11G11B10_FLOAT;
constexpr DXGI_FORMAT rgba16f = DXGI_FORMAT_R16G16B16A16_FLOAT;
constexpr DXGI_FORMAT rg16f = DXGI_FORMAT_R16G16_FLOAT;
constexpr DXGI_FORMAT r32f = DXGI_FORMAT_R32_FLOAT;
constexpr DXGI_FORMAT rg32f = DXGI_FORMAT_R32G32_FLOAT;

struct row_builder {
    target_row r;

    constexpr row_builder(target id, const char* name, target_kind kind, size_rule size, DXGI_FORMAT format,
                          std::uint32_t usage, resource_state state, placement_kind placement, std::int32_t lane = 0)
        : r{id,   name, kind, size, format, usage, state, state, none, {0, 0, 0, 0}, placement, lane, 1, 1,
            count_rule::one, 1, count_rule::one, condition::always, false} {}
    constexpr row_builder& clear(DXGI_FORMAT format, float red = 0, float green = 0, float blue = 0, float alpha = 0) {
        r.clear_format = format;
        r.clear[0] = red;
        r.clear[1] = green;
        r.clear[2] = blue;
        r.clear[3] = alpha;
        return *this;
    }
    constexpr row_builder& read(resource_state s) {
        r.read_state = s;
        return *this;
    }
    constexpr row_builder& instances(std::int32_t n) {
        r.instances = n;
        return *this;
    }
    constexpr row_builder& mips(std::int32_t n, count_rule rule = count_rule::one) {
        r.mips = n;
        r.mip_rule = rule;
        return *this;
    }
    constexpr row_builder& array(std::int32_t n, count_rule rule = count_rule::one) {
        r.array_size = n;
        r.array_rule = rule;
        return *this;
    }
    constexpr row_builder& when(condition c) {
        r.made_when = c;
        return *this;
    }
    constexpr row_builder& common() {
        r.state = r.read_state = target_state::common;
        r.common_chain = true;
        return *this;
    }
};

using T = target;
using S = size_rule;
using K = target_kind;
using P = placement_kind;

constexpr row_builder tex(T id, const char* name, S size, DXGI_FORMAT f, std::uint32_t usage, resource_state state,
                          P placement, std::int32_t lane = 0) {
    return row_builder(id, name, K::texture, size, f, usage, state, placement, lane);
}
// Chains: the write set's state, the read set's state.
constexpr row_builder chain(T id, const char* name, S size, DXGI_FORMAT f, std::uint32_t usage, resource_state write,
                            resource_state read, P placement, std::int32_t lane = 0) {
    return row_builder(id, name, K::chain, size, f, usage, write, placement, lane).read(read);
}
constexpr row_builder buf(T id, const char* name, S size, resource_state state) {
    return row_builder(id, name, K::buffer, size, none, SR | UA, state, P::committed);
}

constexpr std::array rows = {
    tex(T::illumination_texture, "illumination_texture", S::render, illumination, SR | UA, shader_resource, P::heap_ua, 1).r,
    tex(T::unshadowed_illumination_texture, "unshadowed_illumination_texture", S::render, illumination, SR | UA, non_pixel_shader_resource, P::heap_ua, 3).r,
    tex(T::shadowed_illumination_texture, "shadowed_illumination_texture", S::render, illumination, SR | UA, non_pixel_shader_resource, P::heap_ua, 3).r,
    tex(T::volume_illumination_texture, "volume_illumination_texture", S::render, illumination, SR | UA, shader_resource, P::heap_ua, 1).r,
    tex(T::gi_volume_illumination_texture, "gi_volume_illumination_texture", S::render_quarter, illumination, SR | UA, shader_resource, P::heap_ua, 1).r,
    tex(T::unshadowed_volume_illumination, "unshadowed_volume_illumination", S::render, illumination, SR | UA, non_pixel_shader_resource, P::heap_ua, 3).r,
    tex(T::ssr_texture, "ssr_texture", S::render, rgba16f, SR | UA, shader_resource, P::heap_ua, 1).r,
    tex(T::reflection_preintegrated_brdf_texture, "reflection_preintegrated_brdf_texture", S::render, rgba16f, SR | UA, non_pixel_shader_resource, P::heap_ua, 1).r,
    tex(T::reflection_normal_and_roughness_texture, "reflection_normal_and_roughness_texture", S::render, rgba16f, SR | UA, non_pixel_shader_resource, P::heap_ua, 1).r,
    tex(T::hiz_depth, "hiz_depth", S::render, r32f, SR | UA, shader_resource, P::heap_ua, 1).mips(8, count_rule::hiz_mips).r,
    tex(T::reflection_velocity, "reflection_velocity", S::render, rg16f, SR | UA, non_pixel_shader_resource, P::heap_ua, 1).r,
    tex(T::reflected_depth_curvature, "reflected_depth_curvature", S::render, r32f, SR | UA, non_pixel_shader_resource, P::heap_ua, 1).r,
    chain(T::ssr_work_chain, "ssr_work_chain", S::render, rgba16f, SR | UA, unordered_access, non_pixel_shader_resource, P::heap_ua, 1).instances(3).r,
    chain(T::reflection_taa_preintegrated_brdf_chain, "reflection_taa_preintegrated_brdf_chain", S::render, rgba16f, SR | UA, common, common, P::committed_all_nodes).instances(2).common().r,
    chain(T::reflection_temporal_depth_chain, "reflection_temporal_depth_chain", S::render, r32f, SR | UA, common, common, P::committed_all_nodes).common().r,
    tex(T::reflection_history_copies, "reflection_history_copies", S::render, rgba16f, SR | UA, common, P::committed_all_nodes).instances(2).r,
    tex(T::bloom_filter_r, "bloom_filter_r", S::fft, rg16f, SR | UA, shader_resource, P::committed).r,
    tex(T::bloom_filter_g, "bloom_filter_g", S::fft, rg16f, SR | UA, shader_resource, P::committed).r,
    tex(T::bloom_filter_b, "bloom_filter_b", S::fft, rg16f, SR | UA, shader_resource, P::committed).r,
    chain(T::bloom_work_chain_R, "bloom_work_chain_R", S::fft, rg16f, SR | UA, unordered_access, shader_resource, P::heap_ua, 2).r,
    chain(T::bloom_work_chain_G, "bloom_work_chain_G", S::fft, rg16f, SR | UA, unordered_access, shader_resource, P::heap_ua, 2).r,
    chain(T::bloom_work_chain_B, "bloom_work_chain_B", S::fft, rg16f, SR | UA, unordered_access, shader_resource, P::heap_ua, 2).r,
    chain(T::lens_reflections_r_32bit_work, "lens_reflections_r_32bit_work", S::fft, rg32f, SR | UA, unordered_access, non_pixel_shader_resource, P::heap_ua, 2).r,
    chain(T::lens_reflections_g_32bit_work, "lens_reflections_g_32bit_work", S::fft, rg32f, SR | UA, unordered_access, non_pixel_shader_resource, P::heap_ua, 2).r,
    chain(T::lens_reflections_b_32bit_work, "lens_reflections_b_32bit_work", S::fft, rg32f, SR | UA, unordered_access, non_pixel_shader_resource, P::heap_ua, 2).r,
    tex(T::camera_post_effects, "camera_post_effects", S::render, illumination, SR | UA, shader_resource, P::heap_ua, 4).r,
    tex(T::tone_map_intermediate_target, "tone_map_intermediate_target", S::render, DXGI_FORMAT_R8G8B8A8_UNORM, SR | RT, shader_resource, P::heap_rt, 3).r,
    tex(T::gbuffer_albedo, "gbuffer_albedo", S::render, DXGI_FORMAT_R8G8B8A8_TYPELESS, SR | RT | UA, non_pixel_shader_resource, P::heap_rt, 1).clear(DXGI_FORMAT_R8G8B8A8_UNORM).r,
    tex(T::gbuffer_normal, "gbuffer_normal", S::render, rgba16f, SR | RT | UA, non_pixel_shader_resource, P::heap_rt, 1).clear(rgba16f, 0, 0, 1, 1).r,
    tex(T::directional_light_shadow_cascades, "directional_light_shadow_cascades", S::cascade, DXGI_FORMAT_R16_TYPELESS, SR | DS, shader_resource, P::heap_rt, 1).clear(DXGI_FORMAT_D16_UNORM, 1.0f).array(3, count_rule::cascades).when(condition::cascades).r,
    tex(T::oit_buffer_transmittance_texture, "oit_buffer_transmittance_texture", S::render, rgba16f, SR | RT, shader_resource, P::heap_rt, 1).clear(rgba16f).mips(2).r,
    tex(T::oit_buffer_composition_texture, "oit_buffer_composition_texture", S::render, DXGI_FORMAT_R16_FLOAT, SR | RT, shader_resource, P::heap_rt, 1).clear(DXGI_FORMAT_R16_FLOAT, 1).mips(2).r,
    tex(T::distortion_particles_buffer_texture, "distortion_particles_buffer_texture", S::render, rg16f, SR | RT, shader_resource, P::heap_rt, 1).clear(rg16f).r,
    tex(T::in_scattering_texture, "in_scattering_texture", S::half, rgba16f, SR | RT, render_target, P::heap_rt, 1).clear(rgba16f, 0, 0, 0, 1).r,
    tex(T::foam_thickness_texture, "foam_thickness_texture", S::half, DXGI_FORMAT_R16_FLOAT, SR | RT, shader_resource, P::heap_rt, 1).clear(DXGI_FORMAT_R16_FLOAT).r,
    chain(T::dof_work_chain, "dof_work_chain", S::dof_work, rgba16f, SR | RT, render_target, shader_resource, P::heap_rt, 2).clear(rgba16f).r,
    tex(T::gbuffer_half_depth, "gbuffer_half_depth", S::half, DXGI_FORMAT_R32_TYPELESS, SR | DS, depth_read | shader_resource, P::committed).r,
    tex(T::gbuffer_quarter_depth, "gbuffer_quarter_depth", S::quarter, DXGI_FORMAT_R32_TYPELESS, SR | DS, depth_read | shader_resource, P::committed).r,
    tex(T::rt_reference, "rt_reference", S::render, illumination, SR | UA, shader_resource, P::committed).r,
    tex(T::rtao, "rtao", S::render, DXGI_FORMAT_R8_UNORM, SR | UA, shader_resource, P::committed).r,
    tex(T::rt_photon_mapping_debug, "rt_photon_mapping_debug", S::render, illumination, SR | UA, shader_resource, P::committed).r,
    chain(T::photon_mapping_filter_chain, "photon_mapping_filter_chain", S::render, rgba16f, SR | UA, unordered_access, non_pixel_shader_resource, P::committed).r,
    chain(T::photon_mapping_dir_filter_chain, "photon_mapping_dir_filter_chain", S::render, rgba16f, SR | UA, unordered_access, non_pixel_shader_resource, P::committed).r,
    chain(T::photon_mapping_detail_filter_chain, "photon_mapping_detail_filter_chain", S::render, rgba16f, SR | UA, unordered_access, non_pixel_shader_resource, P::committed).r,
    // Two chains of one name: the row's instances are whole chains.
    chain(T::photon_mapping_filter_temporal_irradiance_chain, "photon_mapping_filter_temporal_irradiance_chain", S::render, rgba16f, SR | UA, unordered_access, non_pixel_shader_resource, P::committed).instances(2).r,
    tex(T::photon_irradiance, "photon_irradiance", S::quarter, rgba16f, SR | RT | UA, shader_resource, P::committed).clear(rgba16f).r,
    tex(T::photon_direction, "photon_direction", S::quarter, rg16f, SR | RT | UA, shader_resource, P::committed).clear(rg16f).r,
    tex(T::full_resolution_depth_gradient, "full_resolution_depth_gradient", S::render, rg32f, SR | RT | UA, shader_resource, P::committed).clear(rg32f).r,
    tex(T::half_resolution_depth_gradient, "half_resolution_depth_gradient", S::half, rg32f, SR | RT | UA, shader_resource, P::committed).clear(rg32f).r,
    tex(T::half_resolution_min_pool_depth, "half_resolution_min_pool_depth", S::half, r32f, SR | RT | UA, shader_resource, P::committed).r,
    tex(T::quarter_resolution_min_pool_depth, "quarter_resolution_min_pool_depth", S::quarter, r32f, SR | RT | UA, shader_resource, P::committed).r,
    tex(T::reflect_ray_length, "reflect_ray_length", S::render, r32f, SR | UA, non_pixel_shader_resource, P::committed).array(1, count_rule::reflection_samples).r,
    tex(T::reflect_attributes, "reflect_attributes", S::render, DXGI_FORMAT_R32G32_UINT, SR | UA, non_pixel_shader_resource, P::committed).array(1, count_rule::reflection_samples).r,
    tex(T::rt_abuffer_reflect, "rt_abuffer_reflect", S::render, illumination, SR | UA, shader_resource, P::committed).r,
    tex(T::reflection_illumination_result_texture, "reflection_illumination_result_texture", S::render, illumination, SR | RT | UA, shader_resource, P::committed).clear(illumination).r,
    tex(T::rt_shadows_mask_texture, "rt_shadows_mask_texture", S::render, DXGI_FORMAT_R32_UINT, SR | UA, non_pixel_shader_resource, P::committed).r,
    chain(T::rt_shadows_density_map, "rt_shadows_density_map", S::render, rg32f, SR | UA, unordered_access, non_pixel_shader_resource, P::committed).array(1, count_rule::density_maps).r,
    tex(T::rt_reflect_mask, "rt_reflect_mask", S::render, DXGI_FORMAT_R32_UINT, SR | UA, unordered_access, P::committed).r,
    tex(T::full_resolution_color_target, "full_resolution_color_target", S::render, illumination, SR | RT, shader_resource, P::committed).r,
    tex(T::velocities, "velocities", S::render, rg32f, SR | RT | UA, shader_resource, P::committed).clear(rg32f).r,
    tex(T::ssao_depth, "ssao_depth", S::half, DXGI_FORMAT_R16_UNORM, SR | RT | UA, shader_resource, P::committed).r,
    tex(T::ssao, "ssao", S::render, DXGI_FORMAT_R8_UNORM, SR | RT | UA, non_pixel_shader_resource, P::committed).r,
    chain(T::ssao_chain, "ssao_chain", S::render, DXGI_FORMAT_R8_UNORM, SR | UA, unordered_access, non_pixel_shader_resource, P::committed).r,
    tex(T::assao_half_depths, "assao_half_depths", S::half, DXGI_FORMAT_R16_FLOAT, SR | RT, pixel_shader_resource, P::committed).instances(4).mips(4).r,
    chain(T::assao_chain, "assao_chain", S::half, DXGI_FORMAT_R8G8_UNORM, SR | RT, render_target, shader_resource, P::committed).clear(DXGI_FORMAT_R8G8_UNORM).r,
    chain(T::assao_chain_low, "assao_chain_low", S::half, DXGI_FORMAT_R8_UNORM, SR | RT, render_target, shader_resource, P::committed).clear(DXGI_FORMAT_R8_UNORM).r,
    tex(T::assao_array, "assao_array", S::half, DXGI_FORMAT_R8G8_UNORM, SR | RT, pixel_shader_resource, P::committed).array(4).r,
    tex(T::assao_array_low, "assao_array_low", S::half, DXGI_FORMAT_R8_UNORM, SR | RT, pixel_shader_resource, P::committed).array(4).r,
    tex(T::abuffer_resolve_and_dof_result, "abuffer_resolve_and_dof_result", S::output, rgba16f, SR | RT | UA, shader_resource, P::committed).clear(rgba16f).r,
    buf(T::abuffer_buffer_a, "abuffer_buffer_a", S::abuffer_a, shader_resource).r,
    buf(T::abuffer_buffer_b, "abuffer_buffer_b", S::abuffer_bc, shader_resource).r,
    buf(T::abuffer_buffer_c, "abuffer_buffer_c", S::abuffer_bc, shader_resource).r,
    buf(T::abuffer_buffer_d, "abuffer_buffer_d", S::abuffer_d, shader_resource).r,
    buf(T::abuffer_buffer_e, "abuffer_buffer_e", S::abuffer_e, shader_resource).r,
    tex(T::luminance_or_combined_illumination, "luminance_or_combined_illumination", S::render, illumination, SR | RT | UA, render_target, P::committed).clear(illumination).r,
    tex(T::quarter_illumination, "quarter_illumination", S::output_quarter, illumination, SR | RT, shader_resource, P::committed).r,
    tex(T::eighth_illumination, "1p8_illumination", S::output_eighth, illumination, SR | RT, shader_resource, P::committed).when(condition::eighth_resolution).r,
    tex(T::resolved_illumination_render_size, "resolved_illumination", S::render, illumination, SR | RT | UA, shader_resource, P::committed).clear(illumination).r,
    tex(T::resolved_illumination_output_size, "resolved_illumination", S::output, illumination, SR | RT | UA, shader_resource, P::committed).clear(illumination).r,
    tex(T::illumination_work_texture, "illumination_work_texture", S::render, illumination, SR | UA, non_pixel_shader_resource, P::committed).r,
    buf(T::dof_bokeh_buffer, "dof_bokeh_buffer", S::dof_bokeh, non_pixel_shader_resource | indirect_argument).r,
    tex(T::depth_work_texture, "depth_work_texture", S::render, r32f, SR | UA, non_pixel_shader_resource, P::committed).r,
    tex(T::gbuffer_depth, "gbuffer_depth", S::render, DXGI_FORMAT_R32_TYPELESS, SR | DS, depth_read | shader_resource, P::committed).clear(DXGI_FORMAT_D32_FLOAT, 0.0f).r,
    buf(T::visibility_function_buffer, "visibility_function_buffer", S::visibility_function, shader_resource).r,
    tex(T::abuffer_oit_result, "abuffer_oit_result", S::render, illumination, SR | RT, shader_resource, P::committed).clear(illumination).r,
    tex(T::bloom_procedural_filter, "bloom_procedural_filter", S::fft, rgba16f, SR | UA, shader_resource, P::committed).r,
    tex(T::bloom_result, "bloom_result", S::output_eighth, rgba16f, SR | RT, shader_resource, P::committed).r,
    tex(T::lens_reflections_procedural_kernel, "lens_reflections_procedural_kernel", S::fft, rgba16f, SR | UA, unordered_access, P::committed).r,
    tex(T::lens_reflections_kernel_textures, "lens_reflections_kernel_textures", S::fft, rg16f, SR | UA, unordered_access, P::committed).instances(6).r,
    chain(T::temporal_textures, "temporal_textures", S::render, illumination, SR | UA, common, common, P::committed_all_nodes).common().r,
    tex(T::taa_resolved_texture, "taa_resolved_texture", S::render, illumination, SR | UA, shader_resource, P::committed).r,
    chain(T::temporal_depth_textures, "temporal_depth_textures", S::render, DXGI_FORMAT_R16_FLOAT, SR | UA, common, common, P::committed_all_nodes).common().r,
    tex(T::lens_reflections_vignette, "lens_reflections_vignette", S::fft, illumination, SR | UA, unordered_access, P::committed).r,
    tex(T::output_resolution_texture, "output_resolution_texture", S::output, rgba16f, SR | UA, unordered_access, P::committed).r,
    tex(T::luminance_or_combined_illumination_copy, "luminance_or_combined_illumination_copy", S::render, illumination, SR | RT | UA, common, P::committed_all_nodes).clear(illumination).r,
};

static_assert(rows.size() == static_cast<std::size_t>(target::count), "one row per target");

constexpr bool in_order() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].id) != i) return false;
    return true;
}
static_assert(in_order(), "rows follow the order of the target enumeration");

}  // namespace

std::span<const target_row> target_table() { return rows; }

const target_row& row_of(target id) {
    const auto index = static_cast<std::size_t>(id);
    ZEL_GRAPHICS_CHECK(index < rows.size());
    return rows[index];
}

}  // namespace zel::graphics::rendering
