#include "engine/zel/graphics/rendering/make_rendering_options.hpp"

#include <cmath>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::ui {

namespace rendering = graphics::rendering;
namespace feature = graphics::rendering::feature_switch;

namespace {

std::int32_t texture_filter_of(const std::string& mode) {
    if (mode == "bilinear") return rendering::texture_filter::bilinear;
    if (mode == "anisotropic") return rendering::texture_filter::anisotropic;
    return rendering::texture_filter::trilinear;
}

std::int32_t reflection_technique_of(const std::string& mode) {
    if (mode == "ray-traced") return rendering::reflection_technique_kind::ray_traced;
    if (mode == "traditional") return rendering::reflection_technique_kind::traditional;
    if (mode == "no_reflections") return rendering::reflection_technique_kind::no_reflections;
    throw exceptions::any_error("Could not parse reflection_technique: " + mode);
}

std::int32_t reflection_quality_of(const std::string& quality) {
    if (quality == "high") return rendering::reflection_quality::high;
    if (quality == "medium") return rendering::reflection_quality::medium;
    if (quality == "low") return rendering::reflection_quality::low;
    throw exceptions::any_error("Could not parse reflection_filtering_quality: " + quality);
}

// Off and locked for the run when disabled, else on.
void choose(rendering::rendering_options& options, std::size_t index, bool disabled) {
    if (disabled)
        options.force_switch_off(index);
    else
        options.set_switch(index, true);
}

}  // namespace

std::unique_ptr<rendering::rendering_options> make_rendering_options(const workload_settings& settings,
                                                                     rendering::resolution resolution_override) {
    auto options = std::make_unique<rendering::rendering_options>();

    const rendering::resolution size =
        resolution_override.width != 0
            ? resolution_override
            : rendering::resolution{settings.rendering_resolution[0], settings.rendering_resolution[1]};
    if (size.width != 0) options->fit_resolution(size, size);

    options->texture_filtering = texture_filter_of(settings.texture_filtering_mode);
    options->max_anisotropy = settings.max_af_anisotropy;
    options->wireframe = settings.enable_wireframe_rendering;
    options->ao_step_count = settings.ao_step_count;
    options->deferred_rendering = !settings.is_forward_rendering;

    if (settings.enable_temporal_anti_aliasing) {
        options->taa_enabled = true;
        options->set_switch(feature::temporal_anti_aliasing, true);
        options->taa_sample_count = settings.temporal_anti_aliasing_sample_count;
    }
    if (settings.disable_particles) {
        options->set_switch(feature::particles_b, false);
        options->set_switch(feature::particles_a, false);
    }
    if (settings.disable_async_compute) options->async_compute_enabled = false;
    options->max_reflection_sample_count = settings.max_reflection_sample_count;
    if (settings.disable_rt_photon_mapping) options->set_switch(feature::rt_photon_mapping, false);
    if (settings.disable_rt_shadows) options->set_switch(feature::rt_shadows, false);
    if (settings.disable_fluids) {
        options->force_switch_off(feature::fluids);
        options->force_switch_off(feature::fluids_b);
    }
    options->renderer_flag_11 = true;

    const std::int32_t technique = reflection_technique_of(settings.reflection_mode);
    options->reflection_technique = options->get_switch(feature::ray_traced_reflections_possible)
                                        ? technique
                                        : rendering::reflection_technique_kind::traditional;
    options->reflection_filtering_quality = reflection_quality_of(settings.reflection_filtering_quality);

    choose(*options, feature::decals_a, settings.disable_decals);
    choose(*options, feature::decals_b, settings.disable_decals);
    choose(*options, feature::depth_of_field, settings.disable_depth_of_field);
    choose(*options, feature::transparents, settings.disable_transparents);

    if (settings.dlss) {
        options->set_switch(feature::dlss_a, true);
        options->set_switch(feature::dlss_b, true);
        options->set_switch(feature::temporal_anti_aliasing, true);
        options->dlss_mode = settings.dlss_mode;
        const float render_width = static_cast<float>(options->render_resolution.width);
        const float output_width = static_cast<float>(options->output_resolution.width);
        options->mip_bias = std::log2(render_width / output_width);
        const float upscale = output_width / render_width;
        options->taa_sample_count = static_cast<std::int32_t>(std::ceil(8.0f * upscale * upscale));
        options->jitter_scale = 1.0f;
    }

    options->bloom_enabled = !settings.disable_bloom;
    options->light_shafts_enabled = !settings.disable_light_shafts;
    return options;
}

}  // namespace zel::ui
