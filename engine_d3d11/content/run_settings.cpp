#include "engine_d3d11/content/run_settings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/content/result_checksum.hpp"
#include "engine_d3d11/content/setting_readers.hpp"

namespace content {
namespace {

bool present(const pugi::xml_node& document, const std::string& key) {
    return static_cast<bool>(document.select_node(setting_path(key).c_str()));
}

std::int32_t read_int(const pugi::xml_node& document, const std::string& key, std::int32_t current) {
    return setting_int(document, setting_path(key), current);
}

float read_float(const pugi::xml_node& document, const std::string& key, float current) {
    return setting_float(document, setting_path(key), current);
}

bool read_bool(const pugi::xml_node& document, const std::string& key, bool current) {
    return present(document, key) ? node_bool(document, setting_path(key)) : current;
}

// The largest 16:9 size inside the requested one.
screen_size sixteen_by_nine_inside(std::int32_t w, std::int32_t h) {
    const std::int64_t nine_w = 9LL * w;
    const std::int64_t sixteen_h = 16LL * h;
    if (nine_w < sixteen_h)
        return {w, static_cast<std::int32_t>(std::floor(static_cast<float>(nine_w) * 0.0625f + 0.5f))};
    if (sixteen_h < nine_w)
        return {static_cast<std::int32_t>(std::floor(static_cast<float>(sixteen_h) * 0.11111111f + 0.5f)), h};
    return {w, h};
}

}  // namespace

std::int32_t check_two_level_quality(std::int32_t value) {
    if (static_cast<std::uint32_t>(value) > 1u) throw zel::exceptions::any_error("Invalid two level quality integer.");
    return value;
}

std::int32_t check_five_level_quality(std::int32_t value) {
    if (static_cast<std::uint32_t>(value) > 4u) throw zel::exceptions::any_error("Invalid five level quality integer.");
    return value;
}

playback_settings read_playback_settings(const pugi::xml_node& document) {
    playback_settings s;
    s.frame_output = setting_bool(document, setting_path("enable_frame_output"), s.frame_output);
    s.frame_output_use_gpu_memory =
        setting_bool(document, setting_path("frame_output_use_gpu_memory"), s.frame_output_use_gpu_memory);
    s.frame_output_file_name = setting_text(document, setting_path("frame_output_file_name"), "");
    s.frame_output_sequence_begin = read_int(document, "frame_output_sequence_begin", s.frame_output_sequence_begin);
    s.frame_output_sequence_end = read_int(document, "frame_output_sequence_end", s.frame_output_sequence_end);
    s.frame_output_frame_difference =
        read_int(document, "frame_output_frame_difference", s.frame_output_frame_difference);
    s.frame_output_fixed_fps = read_float(document, "frame_output_fixed_fps", s.frame_output_fixed_fps);
    s.frame_output_warmup_time = read_float(document, "frame_output_warmup_time", s.frame_output_warmup_time);
    // A sequence holds at least one frame.
    s.frame_output_sequence_end = std::max(s.frame_output_sequence_end, s.frame_output_sequence_begin);
    if (s.frame_output && s.frame_output_file_name.empty()) s.frame_output_file_name = "frame.bmp";
    // The capture schedule and the ring size divide by the difference.
    if (s.frame_output && s.frame_output_frame_difference < 1)
        throw zel::exceptions::any_error(
            "Invalid frame output settings: \"frame_output_frame_difference\" must be 1 or more when frame output "
            "is enabled, but is " +
            std::to_string(s.frame_output_frame_difference) + ".");
    s.config_path = setting_text(document, setting_path("config_path"), "");
    s.loop = setting_bool(document, setting_path("loop"), s.loop);
    s.loop_count = read_int(document, "loop_count", s.loop_count);
    if (s.frame_output_warmup_time > 0.0f) s.loop = true;
    s.audio = setting_bool(document, setting_path("enable_audio"), s.audio);
    feed_settings_key_material(document, key_material(key_slot::settings));
    return s;
}

std::unique_ptr<quality_settings> read_quality_settings(const pugi::xml_node& document, screen_size forced) {
    auto q = std::make_unique<quality_settings>();

    bool msaa_set = false;
    std::int32_t msaa = 0;
    if (present(document, "msaa_sample_count")) {
        msaa = setting_required_int(document, setting_path("msaa_sample_count"));
        msaa_set = true;
    }
    if (present(document, "anti_aliasing_mode")) {
        const std::string mode = setting_text_or_empty(document, setting_path("anti_aliasing_mode"));
        if (mode == "fxaa") {
            q->anti_aliasing_mode = 1;
            msaa = 1;
            msaa_set = true;
        } else if (mode == "sraa") {
            q->anti_aliasing_mode = 2;
            msaa = 4;
            msaa_set = true;
        } else {
            q->anti_aliasing_mode = 0;
        }
    }
    if (msaa_set) q->msaa_sample_count = msaa;

    screen_size screen;
    if (present(document, "screen_width")) {
        screen.width = setting_required_int(document, setting_path("screen_width"));
        screen.height = setting_required_int(document, setting_path("screen_height"));
    }
    const screen_size requested = forced.width != 0 ? forced : screen;
    if (requested.width > 1) {
        const screen_size fitted = sixteen_by_nine_inside(requested.width, requested.height);
        q->width = fitted.width;
        q->height = fitted.height;
    }

    if (present(document, "texture_filtering_mode")) {
        const std::string mode = setting_text_or_empty(document, setting_path("texture_filtering_mode"));
        if (mode == "bilinear")
            q->texture_filtering_mode = 0;
        else if (mode == "trilinear")
            q->texture_filtering_mode = 1;
        else if (mode == "anisotropic")
            q->texture_filtering_mode = 2;
    }

    q->texture_quality = check_two_level_quality(read_int(document, "texture_quality", q->texture_quality));
    q->max_anisotropy = read_int(document, "max_af_anisotropy", q->max_anisotropy);
    q->global_tessellation_factor = read_float(document, "global_tessellation_factor", q->global_tessellation_factor);
    q->max_tessellation_factor = read_float(document, "max_tessellation_factor", q->max_tessellation_factor);
    q->max_shadow_map_size = read_int(document, "max_shadow_map_size", q->max_shadow_map_size);
    q->surface_shadow_sample_count = read_int(document, "surface_shadow_sample_count", q->surface_shadow_sample_count);
    q->volumetric_sample_count = read_float(document, "volumetric_sample_count", q->volumetric_sample_count);
    q->particle_illumination_quality = check_two_level_quality(
        read_int(document, "particle_illumination_quality", q->particle_illumination_quality));
    q->ambient_occlusion_direction_count =
        read_int(document, "ambient_occlusion_direction_count", q->ambient_occlusion_direction_count);
    q->ambient_occlusion_step_count =
        read_int(document, "ambient_occlusion_step_count", q->ambient_occlusion_step_count);
    q->depth_of_field_quality =
        check_five_level_quality(read_int(document, "depth_of_field_quality", q->depth_of_field_quality));
    q->bloom_quality = check_two_level_quality(read_int(document, "bloom_quality", q->bloom_quality));
    q->color_saturation = read_float(document, "color_saturation", q->color_saturation);
    q->wireframe = read_bool(document, "enable_wireframe", q->wireframe);
    q->fps_graph = read_bool(document, "enable_fps_graph", q->fps_graph);
    q->predepth = read_bool(document, "enable_predepth", q->predepth);
    q->render_mode = read_int(document, "render_mode", q->render_mode);
    if (present(document, "fixed_timestep")) {
        const float steps = read_float(document, "fixed_timestep", 0.0f);
        q->fixed_timestep_rate = steps > 0.0f ? 1.0f / steps : steps;
    }
    return q;
}

screen_size read_screen_size(const pugi::xml_node& document) {
    screen_size size{1280, 720};
    if (!present(document, "screen_width")) return size;
    const std::int32_t width = setting_required_int(document, setting_path("screen_width"));
    const std::int32_t height = setting_required_int(document, setting_path("screen_height"));
    if (width > 1) size = {width, height};
    return size;
}

fade_settings read_fade_settings(const pugi::xml_node& element) {
    fade_settings f;
    f.color = node_hex_color(setting_text_or_empty(element, "Color"));
    f.duration = node_float(element, "Duration");
    f.badge_delay = node_float(element, "BadgeDelay");
    f.badge_duration = node_float(element, "BadgeDuration");
    return f;
}

std::unique_ptr<loading_screen_settings> read_loading_screen_settings(const pugi::xml_node& node) {
    auto s = std::make_unique<loading_screen_settings>();
    s->loading_screen_path = setting_text_or_empty(node, "LoadingScreenPath");
    s->badge_path = setting_text_or_empty(node, "LoadingScreenBadgePath");
    s->bar_path = setting_text_or_empty(node, "LoadingBarPath");
    s->tick_count = node_uint(node, "ProgressBarTickCount");
    s->background_color = node_hex_color(setting_text_or_empty(node, "BackgroundColor"));
    const pugi::xml_node fade_in = node.child("FadeIn");
    if (!fade_in) throw zel::exceptions::any_error("FadeIn-block not found in configuration XML.");
    const pugi::xml_node fade_out = node.child("FadeOut");
    if (!fade_out) throw zel::exceptions::any_error("FadeOut-block not found in configuration XML.");
    s->fade_in = read_fade_settings(fade_in);
    s->fade_out = read_fade_settings(fade_out);
    return s;
}

}  // namespace content
