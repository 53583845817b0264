// The descriptor tables and framebuffers the render-target set prepares for
// its passes. The order of entries in a table is the order of the shader
// registers the passes bind them to.
#include <vector>

#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/best_candidate_offset_texture.hpp"
#include "engine/zel/graphics/rendering/shadow_texture_collection.hpp"
#include "engine/zel/graphics/rendering/target_resource_library/target_resource_library.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/slice_view_descriptions.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

struct srv_entry {
    native_resource resource;
    resource_view_desc view;
};
struct uav_entry {
    native_resource resource;
    unordered_view_desc view;
};
struct rtv_entry {
    native_resource resource;
    render_target_view_desc view;
};

// The G-buffer albedo is typeless so that it can be written linear and read
// as sRGB: shaders read it through the sRGB form, unordered writes through
// the linear one.
std::uint32_t read_format(std::uint32_t format) {
    if (format == DXGI_FORMAT_R8G8B8A8_TYPELESS) return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    return readable_depth_format(format);
}
std::uint32_t write_format(std::uint32_t format) {
    if (format == DXGI_FORMAT_R8G8B8A8_TYPELESS) return DXGI_FORMAT_R8G8B8A8_UNORM;
    return linear_format(format);
}

resource_view_desc read_view(const texture_desc& desc) {
    resource_view_desc v = resource_view_for_texture(desc);
    v.format = read_format(desc.format);
    return v;
}
resource_view_desc read_array_view(const texture_desc& desc) {
    resource_view_desc v = resource_view_for_texture_array(desc);
    v.format = read_format(desc.format);
    return v;
}
unordered_view_desc write_view(const texture_desc& desc) {
    unordered_view_desc v = unordered_view_for_texture(desc);
    v.format = write_format(desc.format);
    return v;
}
unordered_view_desc write_array_view(const texture_desc& desc) {
    unordered_view_desc v = unordered_view_for_all_slices(desc);
    v.format = write_format(desc.format);
    return v;
}
resource_view_desc raw_buffer_view(const buffer& b) {
    resource_view_desc v;
    v.format = DXGI_FORMAT_R32_TYPELESS;
    v.dimension = view_raw_buffer;
    v.a = 0;
    v.b = b.size() / 4;
    return v;
}

}  // namespace

void target_resource_library::create_views() {
    using T = target;
    auto tex = [this](T id, std::int32_t i = 0) -> const graphics::texture& { return need(id, i); };
    auto buf = [this](T id) -> const graphics::buffer& {
        graphics::buffer* b = buffer_of(id);
        ZEL_GRAPHICS_CHECK(b);
        return *b;
    };
    auto srv = [&](T id, std::int32_t i = 0) { return srv_entry{tex(id, i).native(), read_view(tex(id, i).description())}; };
    auto srv_array = [&](T id, std::int32_t i = 0) {
        return srv_entry{tex(id, i).native(), read_array_view(tex(id, i).description())};
    };
    auto srv_bytes = [&](T id) {
        return srv_entry{buf(id).native(), resource_view_desc::typed_buffer(buf(id).desc(), DXGI_FORMAT_R8_UINT)};
    };
    auto srv_raw = [&](T id) { return srv_entry{buf(id).native(), raw_buffer_view(buf(id))}; };
    auto uav = [&](T id, std::int32_t i = 0) { return uav_entry{tex(id, i).native(), write_view(tex(id, i).description())}; };
    auto uav_array = [&](T id) { return uav_entry{tex(id).native(), write_array_view(tex(id).description())}; };
    auto uav_bytes = [&](T id) {
        return uav_entry{buf(id).native(), unordered_view_desc::typed_buffer(buf(id).desc(), DXGI_FORMAT_R8_UINT)};
    };
    auto uav_raw = [&](T id) { return uav_entry{buf(id).native(), unordered_view_desc::raw_buffer(buf(id).desc())}; };
    auto rtv = [&](T id, std::int32_t i = 0, std::uint32_t format = 0, std::int32_t mip = 0) {
        const texture_desc& d = tex(id, i).description();
        render_target_view_desc v = render_target_view_for_texture(d);
        v.format = format ? format : d.format;
        v.a = mip;
        return rtv_entry{tex(id, i).native(), v};
    };

    auto add_srv = [&](const std::string& name, const std::vector<srv_entry>& entries) {
        resource_table_desc desc(static_cast<std::int32_t>(entries.size()));
        for (const auto& e : entries) desc.add(e.resource, e.view);
        srv_tables_[name].push_back(desc.create(device_));
    };
    auto add_uav = [&](const std::string& name, const std::vector<uav_entry>& entries) {
        unordered_target_table_desc desc(static_cast<std::int32_t>(entries.size()));
        for (const auto& e : entries) desc.add(e.resource, e.view);
        uav_tables_[name].push_back(desc.create(device_));
    };
    enum class depth_use { none, write, read_only };
    auto add_fb = [&](const std::string& name, const std::vector<rtv_entry>& targets, T depth = T::count,
                      depth_use use = depth_use::none, std::uint32_t depth_format = 0) {
        framebuffer_desc desc(static_cast<std::int32_t>(targets.size()));
        for (const auto& t : targets) desc.add_render_target(t.resource, t.view);
        if (use != depth_use::none) {
            depth_stencil_view_desc v = depth_stencil_view_for_texture(tex(depth).description());
            if (depth_format) v.format = depth_format;
            if (use == depth_use::read_only) v.flags = 1;  // read-only depth
            desc.set_depth_target(tex(depth).native(), v);
        }
        framebuffers_[name].push_back(desc.create(device_));
    };

    // Views over one target each.
    struct single {
        T id;
        bool srv, uav, fb;
    };
    const single singles[] = {
        {T::gbuffer_half_depth, true, false, false},
        {T::rt_reference, false, true, false},
        {T::rtao, false, true, false},
        {T::rt_photon_mapping_debug, false, true, false},
        {T::rt_abuffer_reflect, true, true, false},
        {T::reflection_illumination_result_texture, true, false, false},
        {T::rt_shadows_mask_texture, true, true, false},
        {T::rt_reflect_mask, true, true, false},
        {T::full_resolution_color_target, false, false, true},
        {T::ssao, true, false, true},
        {T::foam_thickness_texture, true, false, false},
        {T::tone_map_intermediate_target, true, false, true},
        {T::quarter_illumination, true, false, true},
        {T::eighth_illumination, true, false, true},
        {T::photon_irradiance, true, false, false},
        {T::photon_direction, true, false, false},
        {T::full_resolution_depth_gradient, true, true, false},
        {T::half_resolution_depth_gradient, true, true, false},
        {T::half_resolution_min_pool_depth, true, true, false},
        {T::quarter_resolution_min_pool_depth, true, true, false},
        {T::resolved_illumination_render_size, true, true, false},
        {T::resolved_illumination_output_size, true, true, false},
        {T::depth_work_texture, true, true, false},
        {T::ssr_texture, true, true, false},
        {T::camera_post_effects, true, true, false},
        {T::distortion_particles_buffer_texture, true, false, false},
        {T::taa_resolved_texture, true, false, false},
        {T::velocities, true, false, false},
        {T::abuffer_resolve_and_dof_result, true, false, true},
        {T::bloom_result, true, false, true},
        {T::gi_volume_illumination_texture, false, true, false},
        {T::illumination_work_texture, true, true, false},
        {T::luminance_or_combined_illumination, true, false, false},
        {T::output_resolution_texture, true, true, false},
        {T::bloom_procedural_filter, true, true, false},
        {T::bloom_filter_r, true, true, false},
        {T::bloom_filter_g, true, true, false},
        {T::bloom_filter_b, true, true, false},
        {T::lens_reflections_procedural_kernel, true, true, false},
        {T::lens_reflections_kernel_textures, true, true, false},
        {T::lens_reflections_vignette, true, true, false},
        {T::hiz_depth, false, true, false},
    };
    for (const single& s : singles) {
        const target_row& row = row_of(s.id);
        if (!made(s.id)) continue;  // its members stay empty
        for (std::int32_t i = 0; i < row.instances; ++i) {
            const std::string name = row.name;
            if (s.srv) add_srv(name + "_srv_table", {srv(s.id, i)});
            if (s.uav) add_uav(name + "_uav_table", {uav(s.id, i)});
            if (s.fb) add_fb(name + "_framebuffer", {rtv(s.id, i)});
        }
    }

    // Null entries keep a table's size and the registers after them.
    const resource_view_desc cascades_null = resource_view(DXGI_FORMAT_R16_FLOAT, view_texture_2d_array);
    const srv_entry cascades = made(T::directional_light_shadow_cascades)
                                   ? srv_array(T::directional_light_shadow_cascades)
                                   : srv_entry{native_resource{}, cascades_null};
    add_srv("reflection_history_srv_table", {srv(T::reflection_history_copies, 0), srv(T::reflection_history_copies, 1)});
    add_srv("null_srv_table", {srv_entry{native_resource{}, resource_view(DXGI_FORMAT_R16G16B16A16_FLOAT, view_texture_2d)}});
    add_srv("directional_light_shadow_cascades_srv_table",
            {made(T::directional_light_shadow_cascades) ? srv(T::directional_light_shadow_cascades) : cascades});
    add_srv("reflect_rays_srv_table", {srv(T::reflect_ray_length), srv(T::reflect_attributes)});
    const srv_entry random_offset{random_offset_->native(), read_view(random_offset_->description())};
    const srv_entry best_candidate{best_candidate_.resource(), best_candidate_.view()};
    add_srv("ssao_inputs_srv_table", {srv(T::ssao_depth), random_offset});
    for (std::int32_t m = 0; m < 4; ++m) {
        std::vector<srv_entry> entries;
        for (std::int32_t i = 0; i < 4; ++i) {
            srv_entry e = srv(T::assao_half_depths, i);
            e.view.format = DXGI_FORMAT_R16_FLOAT;
            e.view.a = m;
            e.view.b = -1;
            entries.push_back(e);
        }
        add_fb("assao_depth_mip_framebuffers",
               {rtv(T::assao_half_depths, 0, 0, m), rtv(T::assao_half_depths, 1, 0, m), rtv(T::assao_half_depths, 2, 0, m),
                rtv(T::assao_half_depths, 3, 0, m)});
        add_srv("assao_depth_mip_srv_tables", entries);
    }
    add_fb("assao_depth_pair_framebuffer", {rtv(T::assao_half_depths, 0), rtv(T::assao_half_depths, 3)});
    for (std::int32_t i = 0; i < 4; ++i) add_srv("assao_half_depth_srv_tables", {srv(T::assao_half_depths, i)});
    for (const auto& [array, name] : {std::pair{T::assao_array, std::string("assao_array")},
                                      std::pair{T::assao_array_low, std::string("assao_array_low")}}) {
        for (std::int32_t slice = 0; slice < 4; ++slice)
            add_fb(name + "_slice_framebuffers",
                   {rtv_entry{tex(array).native(), render_target_view_for_slice(tex(array).description(), slice, 0)}});
        add_srv(name + "_srv_table", {srv_array(array)});
    }
    add_srv("abuffer_srv_table", {srv_bytes(T::abuffer_buffer_a), srv_bytes(T::abuffer_buffer_b),
                                  srv_bytes(T::abuffer_buffer_c), srv_bytes(T::abuffer_buffer_d)});
    add_srv("illumination_srv_table", {srv(T::illumination_texture), srv(T::volume_illumination_texture),
                                       srv(T::gi_volume_illumination_texture)});
    add_srv("reflection_brdf_srv_table",
            {srv(T::reflection_preintegrated_brdf_texture), srv(T::reflection_normal_and_roughness_texture)});
    add_srv("ssr_inputs_srv_table",
            {srv(T::illumination_texture), srv(T::hiz_depth), srv(T::illumination_work_texture), random_offset,
             srv(T::oit_buffer_composition_texture), srv_array(T::reflect_ray_length), srv_array(T::reflect_attributes)});
    add_srv("reflection_velocity_srv_table", {srv(T::reflection_velocity), srv(T::reflect_ray_length)});
    add_srv("abuffer_oit_srv_table", {srv_raw(T::visibility_function_buffer), srv(T::abuffer_oit_result)});
    add_srv("abuffer_reflect_srv_table", {srv_raw(T::visibility_function_buffer), srv(T::rt_abuffer_reflect)});
    add_srv("gbuffer_srv_table", {srv(T::gbuffer_depth), srv(T::gbuffer_normal), srv(T::gbuffer_albedo)});
    add_srv("deferred_inputs_srv_table",
            {random_offset, best_candidate, srv(T::gbuffer_depth), srv(T::gbuffer_normal), srv(T::gbuffer_albedo),
             srv(T::luminance_or_combined_illumination), srv(T::ssao)});
    std::vector<srv_entry> shadow_maps;
    for (std::int32_t level = 0; level < shadow_texture_collection::level_count; ++level)
        shadow_maps.push_back({shadow_maps_->texture_array(level)->native(), shadow_maps_->array_view(level)});
    std::vector<srv_entry> inputs = {random_offset,
                                     best_candidate,
                                     srv(T::gbuffer_depth),
                                     srv(T::gbuffer_normal),
                                     srv(T::gbuffer_albedo),
                                     srv(T::luminance_or_combined_illumination),
                                     srv(T::ssao),
                                     srv(T::illumination_work_texture),
                                     srv(T::gbuffer_half_depth),
                                     cascades};
    inputs.insert(inputs.end(), shadow_maps.begin(), shadow_maps.end());
    for (T id : {T::abuffer_buffer_a, T::abuffer_buffer_b, T::abuffer_buffer_c, T::abuffer_buffer_d})
        inputs.push_back(srv_bytes(id));
    for (T id : {T::unshadowed_illumination_texture, T::shadowed_illumination_texture, T::unshadowed_volume_illumination,
                 T::oit_buffer_transmittance_texture, T::oit_buffer_composition_texture, T::in_scattering_texture})
        inputs.push_back(srv(id));
    add_srv("illumination_inputs_srv_table", inputs);
    add_srv("transparency_srv_table", {srv(T::oit_buffer_transmittance_texture), srv(T::oit_buffer_composition_texture),
                                       srv(T::in_scattering_texture)});
    add_srv("shadow_maps_srv_table", shadow_maps);

    add_uav("reflect_rays_uav_table", {uav_array(T::reflect_ray_length), uav_array(T::reflect_attributes)});
    const uav_entry result = uav(T::reflection_illumination_result_texture);
    add_uav("reflection_illumination_result_uav_table", {result, uav_entry{native_resource{}, result.view}});
    add_uav("ssao_uav_table", {uav(T::ssao), uav(T::ssao_depth)});
    add_uav("abuffer_uav_table", {uav_bytes(T::abuffer_buffer_a), uav_bytes(T::abuffer_buffer_b),
                                  uav_bytes(T::abuffer_buffer_c), uav_bytes(T::abuffer_buffer_d),
                                  uav_bytes(T::abuffer_buffer_e)});
    const uav_entry luminance = uav(T::luminance_or_combined_illumination);
    std::vector<uav_entry> luminance_entries(6, uav_entry{native_resource{}, luminance.view});
    luminance_entries[0] = luminance;
    add_uav("luminance_or_combined_illumination_uav_table", luminance_entries);
    const std::int32_t hiz_mips = tex(T::hiz_depth).description().mip_levels;
    for (std::int32_t m = 1; m < hiz_mips; ++m)
        add_uav("hiz_depth_mip_uav_tables",
                {uav_entry{tex(T::hiz_depth).native(), unordered_view_for_mip(tex(T::hiz_depth).description(), m)}});
    add_uav("reflection_velocity_uav_table", {uav(T::reflection_velocity), uav(T::reflected_depth_curvature)});
    add_uav("reflection_brdf_uav_table",
            {uav(T::reflection_preintegrated_brdf_texture), uav(T::reflection_normal_and_roughness_texture)});
    add_uav("visibility_function_uav_table", {uav_raw(T::visibility_function_buffer)});
    add_uav("gbuffer_uav_table",
            {uav(T::gbuffer_normal), uav(T::gbuffer_albedo), uav(T::luminance_or_combined_illumination)});
    const T illumination_six[] = {T::illumination_texture,          T::volume_illumination_texture,
                                  T::gi_volume_illumination_texture, T::unshadowed_illumination_texture,
                                  T::shadowed_illumination_texture,  T::unshadowed_volume_illumination};
    std::vector<uav_entry> illumination_entries, dof_entries;
    for (T id : illumination_six) illumination_entries.push_back(uav(id));
    add_uav("illumination_uav_table", illumination_entries);
    dof_entries.push_back(uav(T::abuffer_resolve_and_dof_result));
    for (std::size_t i = 1; i < 6; ++i) dof_entries.push_back(uav_entry{native_resource{}, illumination_entries[i].view});
    add_uav("dof_result_uav_table", dof_entries);

    const std::uint32_t srgb = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    add_fb("gbuffer_framebuffers", {rtv(T::gbuffer_normal), rtv(T::gbuffer_albedo, 0, srgb)}, T::gbuffer_depth,
           depth_use::write);
    add_fb("gbuffer_framebuffers",
           {rtv(T::gbuffer_normal), rtv(T::gbuffer_albedo, 0, srgb), rtv(T::luminance_or_combined_illumination)},
           T::gbuffer_depth, depth_use::write);
    for (int k = 0; k < 2; ++k)
        add_fb("gbuffer_framebuffers",
               {rtv(T::gbuffer_normal), rtv(T::gbuffer_albedo, 0, srgb), rtv(T::luminance_or_combined_illumination),
                rtv(T::velocities)},
               T::gbuffer_depth, depth_use::write);
    add_fb("illumination_normal_framebuffer", {rtv(T::luminance_or_combined_illumination), rtv(T::gbuffer_normal)},
           T::gbuffer_depth, depth_use::write);
    add_fb("illumination_velocity_framebuffer", {rtv(T::luminance_or_combined_illumination), rtv(T::velocities)},
           T::gbuffer_depth, depth_use::write);
    add_fb("depth_read_only_framebuffer", {}, T::gbuffer_depth, depth_use::read_only);
    add_fb("half_depth_read_only_framebuffer", {}, T::gbuffer_half_depth, depth_use::read_only, DXGI_FORMAT_D32_FLOAT);
    add_fb("quarter_depth_framebuffer", {}, T::gbuffer_quarter_depth, depth_use::write);
    add_fb("ssao_depth_framebuffer", {rtv(T::ssao_depth)}, T::gbuffer_half_depth, depth_use::write);
    add_fb("oit_framebuffer", {rtv(T::oit_buffer_transmittance_texture), rtv(T::oit_buffer_composition_texture)},
           T::gbuffer_depth, depth_use::write);
    add_fb("oit_half_framebuffer",
           {rtv(T::oit_buffer_transmittance_texture, 0, 0, 1), rtv(T::oit_buffer_composition_texture, 0, 0, 1)},
           T::gbuffer_half_depth, depth_use::write);
    add_fb("distortion_framebuffer", {rtv(T::distortion_particles_buffer_texture)}, T::gbuffer_depth, depth_use::write);
    add_fb("in_scattering_framebuffer", {rtv(T::in_scattering_texture)});
    add_fb("abuffer_oit_result_framebuffer", {rtv(T::abuffer_oit_result)}, T::gbuffer_depth, depth_use::write);
    add_fb("foam_framebuffer", {rtv(T::foam_thickness_texture)}, T::gbuffer_half_depth, depth_use::write);
    add_fb("photon_framebuffer", {rtv(T::photon_irradiance), rtv(T::photon_direction)}, T::gbuffer_quarter_depth,
           depth_use::write);

    framebuffer_desc depth_view(0);
    depth_view.set_depth_target(tex(T::gbuffer_depth).native(),
                                depth_stencil_view_for_texture(tex(T::gbuffer_depth).description()));
    gbuffer_depth_view_ = depth_view.create(device_);
}

}  // namespace zel::graphics::rendering
