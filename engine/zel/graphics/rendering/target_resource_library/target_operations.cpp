// The barrier, clear and copy operations of the render-target set, the
// G-buffer formats for pipeline states, and the debugger registration.
#include <algorithm>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"
#include "engine/zel/graphics/rendering/shadow_texture_collection.hpp"
#include "engine/zel/graphics/rendering/target_resource_library/target_resource_library.hpp"
#include "engine/zel/graphics/rendering/texture_debugger/texture_debugger.hpp"
#include "engine/zel/graphics/slice_view_descriptions.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

using namespace target_state;


}  // namespace

void target_resource_library::transition(command_list& list, std::initializer_list<target> ids, resource_state before,
                                         resource_state after, std::int32_t mip) const {
    std::vector<resource_barrier> barriers;
    for (target id : ids) {
        const graphics::texture& t = need(id);
        barriers.push_back(transition_barrier(t.native(), before, after,
                                              mip < 0 ? all_subresources : static_cast<std::uint32_t>(mip)));
    }
    list.resource_barriers(static_cast<std::int32_t>(barriers.size()), barriers.data());
}

void target_resource_library::begin_illumination_writes(command_list& list) const {
    const bool compute = list.type() == command_list_type::compute;
    transition(list, {target::illumination_texture, target::volume_illumination_texture,
                      target::gi_volume_illumination_texture},
               compute ? common : shader_resource, unordered_access);
}
void target_resource_library::end_illumination_writes(command_list& list) const {
    const bool compute = list.type() == command_list_type::compute;
    transition(list, {target::illumination_texture, target::volume_illumination_texture,
                      target::gi_volume_illumination_texture},
               unordered_access, compute ? common : shader_resource);
}

namespace {

// One mip of single-slice textures is the subresource of that number.
void assao_mip_barriers(command_list& list, const std::vector<const texture*>& textures, std::int32_t mip,
                        resource_state before, resource_state after) {
    std::vector<resource_barrier> barriers;
    for (const texture* t : textures)
        barriers.push_back(transition_barrier(t->native(), before, after, static_cast<std::uint32_t>(mip)));
    list.resource_barriers(static_cast<std::int32_t>(barriers.size()), barriers.data());
}

}  // namespace

void target_resource_library::begin_assao_depth_mip(command_list& list, std::int32_t mip) const {
    std::vector<const texture*> all;
    for (std::int32_t i = 0; i < 4; ++i) all.push_back(&need(target::assao_half_depths, i));
    assao_mip_barriers(list, all, mip, pixel_shader_resource, target_state::render_target);
}
void target_resource_library::end_assao_depth_mip(command_list& list, std::int32_t mip) const {
    std::vector<const texture*> all;
    for (std::int32_t i = 0; i < 4; ++i) all.push_back(&need(target::assao_half_depths, i));
    assao_mip_barriers(list, all, mip, target_state::render_target, pixel_shader_resource);
}
void target_resource_library::begin_assao_depth_mip_of(command_list& list, std::int32_t mip, std::int32_t index) const {
    assao_mip_barriers(list, {&need(target::assao_half_depths, index)}, mip, pixel_shader_resource, target_state::render_target);
}
void target_resource_library::end_assao_depth_mip_of(command_list& list, std::int32_t mip, std::int32_t index) const {
    assao_mip_barriers(list, {&need(target::assao_half_depths, index)}, mip, target_state::render_target, pixel_shader_resource);
}
void target_resource_library::begin_hiz_mip(command_list& list, std::int32_t mip) const {
    transition(list, {target::hiz_depth}, shader_resource, unordered_access, mip);
}
void target_resource_library::end_hiz_mip(command_list& list, std::int32_t mip) const {
    transition(list, {target::hiz_depth}, unordered_access, shader_resource, mip);
}
void target_resource_library::begin_dof_result_target(command_list& list) const {
    transition(list, {target::abuffer_resolve_and_dof_result}, shader_resource, target_state::render_target);
}
void target_resource_library::end_dof_result_target(command_list& list) const {
    transition(list, {target::abuffer_resolve_and_dof_result}, target_state::render_target, shader_resource);
}
void target_resource_library::begin_bloom_result_target(command_list& list) const {
    transition(list, {target::bloom_result}, shader_resource, target_state::render_target);
}
void target_resource_library::end_bloom_result_target(command_list& list) const {
    transition(list, {target::bloom_result}, target_state::render_target, shader_resource);
}
void target_resource_library::begin_photon_targets(command_list& list) const {
    transition(list, {target::photon_irradiance, target::photon_direction}, shader_resource, target_state::render_target);
}
void target_resource_library::end_photon_targets(command_list& list) const {
    transition(list, {target::photon_irradiance, target::photon_direction}, target_state::render_target, shader_resource);
}
void target_resource_library::begin_photon_debug_writes(command_list& list) const {
    transition(list, {target::rt_photon_mapping_debug}, shader_resource, unordered_access);
}
void target_resource_library::end_photon_debug_writes(command_list& list) const {
    transition(list, {target::rt_photon_mapping_debug}, unordered_access, shader_resource);
}
void target_resource_library::begin_abuffer_reflect_writes(command_list& list) const {
    transition(list, {target::rt_abuffer_reflect}, shader_resource, unordered_access);
}
void target_resource_library::end_abuffer_reflect_writes(command_list& list) const {
    transition(list, {target::rt_abuffer_reflect}, unordered_access, shader_resource);
}
void target_resource_library::rt_reflect_mask_barrier(command_list& list) const {
    resource_barrier barrier;
    barrier.kind = 2;
    barrier.resource = need(target::rt_reflect_mask).native();
    list.resource_barriers(1, &barrier);
}
void target_resource_library::begin_visibility_function_writes(command_list& list) const {
    const resource_barrier barrier =
        transition_barrier(buffer_of(target::visibility_function_buffer)->native(), shader_resource, unordered_access);
    list.resource_barriers(1, &barrier);
}
void target_resource_library::end_oit_result_target(command_list& list) const {
    transition(list, {target::abuffer_oit_result}, target_state::render_target, shader_resource);
}

void target_resource_library::copy_taa_history(command_list& list) const {
    const texture_chain& chain = *chain_of(target::temporal_textures);
    const texture& history = chain.texture_at(chain.current_slot(), 0);
    const texture& resolved = need(target::taa_resolved_texture);
    list.resource_barriers(transition_barrier(resolved.native(), shader_resource, copy_dest),
                           transition_barrier(history.native(), common, copy_source));
    list.copy_resource(resolved.native(), history.native());
    list.resource_barriers(transition_barrier(resolved.native(), copy_dest, shader_resource),
                           transition_barrier(history.native(), copy_source, common));
}

void target_resource_library::copy_reflection_history(command_list& list) const {
    const texture_chain& chain = *chain_of(target::ssr_work_chain);
    const std::int32_t set = chain.current_slot();
    const texture& copy0 = need(target::reflection_history_copies, 0);
    const texture& copy1 = need(target::reflection_history_copies, 1);
    const texture& source0 = chain.texture_at(set, 0);
    const texture& source1 = chain.texture_at(set, 1);
    const resource_barrier before[] = {transition_barrier(copy0.native(), shader_resource, copy_dest),
                                       transition_barrier(copy1.native(), shader_resource, copy_dest),
                                       transition_barrier(source0.native(), unordered_access, copy_source),
                                       transition_barrier(source1.native(), unordered_access, copy_source)};
    list.resource_barriers(4, before);
    list.copy_resource(copy0.native(), source0.native());
    list.copy_resource(copy1.native(), source1.native());
    // Several nodes hand the copies over in COMMON.
    const resource_state rest = device_.afr().node_count == 1 ? shader_resource : common;
    const resource_barrier after[] = {transition_barrier(source0.native(), copy_source, unordered_access),
                                      transition_barrier(source1.native(), copy_source, unordered_access),
                                      transition_barrier(copy0.native(), copy_dest, rest),
                                      transition_barrier(copy1.native(), copy_dest, rest)};
    list.resource_barriers(4, after);
}

void target_resource_library::clear_oit_buffers(command_list& list, std::int32_t depth_choice) const {
    const graphics::framebuffer* fb = framebuffer(depth_choice == 0 ? "oit_framebuffer" : "oit_half_framebuffer");
    const framebuffer_holder holder{&fb->native()};
    const float transmittance[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float composition[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    list.clear_render_target(holder, 0, transmittance);
    list.clear_render_target(holder, 1, composition);
}

void target_resource_library::clear_photon_targets(command_list& list) const {
    const framebuffer_holder holder{&framebuffer("photon_framebuffer")->native()};
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    list.clear_render_target(holder, 0, zero);
    list.clear_render_target(holder, 1, zero);
}

void target_resource_library::set_gbuffer_target_formats(graphics_pipeline_state_desc& desc) const {
    desc.render_target_count = 4;
    desc.render_target_formats[0] = row_of(target::gbuffer_normal).format;
    desc.render_target_formats[1] = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    desc.render_target_formats[2] = row_of(target::luminance_or_combined_illumination).format;
    desc.render_target_formats[3] = row_of(target::velocities).format;
    desc.depth_stencil_format = static_cast<std::int32_t>(depth_view_format(row_of(target::gbuffer_depth).format));
}

void target_resource_library::register_debug_textures(texture_debugger& debugger) const {
    auto state_of = [](target id) { return row_of(id).state; };
    auto put = [&](std::int32_t slot, target id, std::int32_t instance = 0, std::int32_t channel = 4) {
        if (const texture* t = texture_of(id, instance)) debugger.set_texture(slot, *t, state_of(id), 0, channel, 0);
    };
    const texture& albedo = need(target::gbuffer_albedo);
    resource_view_desc albedo_view = resource_view_for_texture(albedo.description());
    albedo_view.format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    debugger.set_texture_with_view(7, albedo, albedo_view, state_of(target::gbuffer_albedo), 0, 4, 0);
    albedo_view.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    debugger.set_texture_with_view(11, albedo, albedo_view, state_of(target::gbuffer_albedo), 0, 3, 0);
    put(8, target::gbuffer_normal);
    put(10, target::gbuffer_normal, 0, 3);
    put(42, target::gbuffer_normal, 0, 2);
    put(9, target::luminance_or_combined_illumination);
    put(12, target::gbuffer_depth, 0, 0);
    put(13, target::gbuffer_half_depth, 0, 0);
    put(14, target::reflection_illumination_result_texture);
    if (const texture_chain* ssr = chain_of(target::ssr_work_chain)) {
        const resource_state read = row_of(target::ssr_work_chain).read_state;
        debugger.set_texture(15, ssr->texture_at(ssr->other_slot(), 0), read, 0, 4, 0);
        debugger.set_texture(16, ssr->texture_at(ssr->other_slot(), 1), read, 0, 4, 0);
    }
    put(17, target::ssao_depth, 0, 0);
    put(18, target::ssao, 0, 0);
    std::int32_t slot = 19;
    for (target id : {target::illumination_texture, target::volume_illumination_texture,
                      target::gi_volume_illumination_texture, target::unshadowed_illumination_texture,
                      target::shadowed_illumination_texture})
        put(slot++, id);
    put(24, target::quarter_illumination);
    put(25, target::eighth_illumination);
    put(26, target::bloom_procedural_filter);
    put(27, target::bloom_filter_r);
    put(28, target::bloom_filter_g);
    put(29, target::bloom_filter_b);
    put(30, target::bloom_result);
    put(32, target::lens_reflections_vignette);
    if (shadow_maps_) {
        const auto& maps = shadow_maps_->texture_array(0);
        debugger.set_texture_with_view(33, *maps, resource_view_for_slice(maps->description(), 0), shader_resource, 0,
                                       0, 0);
    }
    if (const texture* cascades = texture_of(target::directional_light_shadow_cascades))
        for (std::int32_t i = 0; i < 3 && i < cascades->description().array_size; ++i)
            debugger.set_texture_with_view(34 + i, *cascades, resource_view_for_slice(cascades->description(), i),
                                           state_of(target::directional_light_shadow_cascades), 0, 0, 0);
    put(37, target::illumination_work_texture);
    put(38, target::full_resolution_color_target);
    put(40, target::tone_map_intermediate_target);
    put(41, target::velocities);
    put(43, target::reflection_velocity);
    put(44, target::reflected_depth_curvature, 0, 0);
    put(45, target::rt_reference);
    put(46, target::rtao, 0, 0);
    put(47, target::reflect_ray_length, 0, 0);
    put(48, target::rt_reflect_mask, 0, 0);
    put(49, target::rt_photon_mapping_debug);
    put(51, target::photon_irradiance);
    // The photon-mapping chains' read textures.
    const std::pair<std::int32_t, target> photon_chains[] = {
        {39, target::photon_mapping_filter_chain},
        {50, target::photon_mapping_dir_filter_chain},
        {52, target::photon_mapping_detail_filter_chain},
        {53, target::photon_mapping_filter_temporal_irradiance_chain},
    };
    for (const auto& [number, id] : photon_chains)
        if (const texture_chain* c = chain_of(id))
            debugger.set_texture(number, c->texture_at(c->other_slot(), 0), row_of(id).read_state, 0, 4, 0);
    if (const texture_chain* second = chain_of(target::photon_mapping_filter_temporal_irradiance_chain, 1))
        debugger.set_texture(54, second->texture_at(second->other_slot(), 0),
                             row_of(target::photon_mapping_filter_temporal_irradiance_chain).read_state, 0, 4, 0);
    put(61, target::abuffer_oit_result);
    put(62, target::distortion_particles_buffer_texture);
    put(63, target::in_scattering_texture);
}

}  // namespace zel::graphics::rendering
