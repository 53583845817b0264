#include "engine/zel/ui/workload_settings.hpp"

#include "engine/zel/ui/digest_snapshots.hpp"
#include "engine/zel/ui/json_file.hpp"
#include "engine/zel/ui/json_members.hpp"

namespace zel::ui {

const char* const default_result_signing_text = "Orbelk workload result line, key material rev 1";

namespace {

// Elements converted by the JSON library: an absent or null member and a
// missing element give 0, the size is not checked.
std::array<std::int32_t, 2> lenient_pair(Json::Value& root, const char* key) {
    return json::converting_member(key, [&]() -> std::array<std::int32_t, 2> {
        const Json::Value& v = root[key];
        return {v[0u].asInt(), v[1u].asInt()};
    });
}

std::array<std::int32_t, 2> int_pair(const Json::Value& array) {
    return {array[0u].asInt(), array[1u].asInt()};
}

std::string signing_text(const Json::Value& root) {
    static const std::string key = "result_signing_text";
    const Json::Value* v = root.find(key.data(), key.data() + key.size());
    if (v == nullptr || v->isNull()) return default_result_signing_text;
    return json::mandatory_string(root, key);
}

}  // namespace

workload_settings read_settings(const std::string& path) {
    using namespace json;
    const loaded_data_digest::state working_copy = digest_snapshots::startup();

    Json::Value root = read_json_file(path);
    workload_settings s;
    s.workload_name = mandatory_nonempty_string(root, "workload_name");
    s.config_path = mandatory_nonempty_string(root, "config_path");
    s.rendering_resolution = int_pair(mandatory_array(root, "rendering_resolution"));
    s.swapchain_resolution = lenient_pair(root, "swapchain_resolution");
    s.scaling_mode = mandatory_nonempty_string(root, "scaling_mode");
    s.refresh_rate = lenient_pair(root, "refresh_rate");
    s.enable_looping = mandatory_bool(root, "enable_looping");
    s.loop_count = mandatory_int(root, "loop_count");
    s.enable_audio = mandatory_bool(root, "enable_audio");
    s.enable_debug_logging = mandatory_bool(root, "enable_debug_logging");
    s.debug_log_path = mandatory_string(root, "debug_log_path");
    s.fixed_fps = mandatory_float(root, "fixed_fps");
    s.enable_frame_output = mandatory_bool(root, "enable_frame_output");
    s.frame_output_file_name = mandatory_string(root, "frame_output_file_name");
    s.frame_output_sequence_begin = mandatory_int(root, "frame_output_sequence_begin");
    s.frame_output_sequence_end = mandatory_int(root, "frame_output_sequence_end");
    s.output_frames_to_skip = optional_int(root, "output_frames_to_skip", 0);
    if (s.enable_frame_output) s.fixed_fps = mandatory_float(root, "frame_output_fixed_fps");
    s.result_id = optional_string(root, "result_id");
    s.window_message_id = optional_uint(root, "window_message_id");
    s.thread_count = mandatory_int(root, "thread_count");
    s.dxgi_adapter_luid = mandatory_int64(root, "dxgi_adapter_luid");
    s.use_reference_rasterizer = mandatory_bool(root, "use_reference_rasterizer");
    s.enable_shader_cache = mandatory_bool(root, "enable_shader_cache");
    s.enable_graphics_api_debug_layer = mandatory_bool(root, "enable_graphics_api_debug_layer");
    s.enable_multi_threaded_shader_and_pso_compilation =
        mandatory_bool(root, "enable_multi_threaded_shader_and_pso_compilation");
    s.max_frames_in_flight = optional_int(root, "max_frames_in_flight", 2);
    s.disable_command_submission = optional_bool_lenient(root, "disable_command_submission");
    s.disable_explicit_resource_heaps = optional_bool_lenient(root, "disable_explicit_resource_heaps");
    s.disable_async_compute = optional_bool_lenient(root, "disable_async_compute");
    s.disable_particles = optional_bool_lenient(root, "disable_particles");
    s.enable_vsync = mandatory_bool(root, "enable_vsync");
    s.enable_wireframe_rendering = optional_bool(root, "enable_wireframe_rendering");
    s.texture_filtering_mode = mandatory_nonempty_string(root, "texture_filtering_mode");
    s.max_af_anisotropy = mandatory_int(root, "max_af_anisotropy");
    s.ao_step_count = optional_int(root, "ao_step_count", 1);
    s.enable_temporal_anti_aliasing = optional_bool(root, "enable_temporal_anti_aliasing");
    s.temporal_anti_aliasing_sample_count = optional_int(root, "temporal_anti_aliasing_sample_count", 0);
    const std::string window_mode = mandatory_string(root, "window_mode");
    s.windowed = window_mode == "windowed_full_screen" || window_mode == "windowed";
    s.windowed_full_screen = window_mode == "windowed_full_screen";
    s.is_forward_rendering = optional_bool(root, "is_forward_rendering");
    s.data_folder = mandatory_string(root, "data_folder");
    s.relative_dat_folder = mandatory_string(root, "relative_dat_folder");
    s.draw_loading_screen = mandatory_bool(root, "draw_loading_screen");
    s.ux_dat_path = optional_string(root, "ux_dat_path");
    s.loading_screen_path = optional_string(root, "loading_screen_path");
    s.loading_badge_path = optional_string(root, "loading_badge_path");
    s.display_id = optional_string_if_string(root, "display_id");
    s.unlimited_mode = optional_bool(root, "unlimited_mode");
    s.max_gpu_count = mandatory_int(root, "max_gpu_count");
    s.max_reflection_sample_count = optional_int(root, "max_reflection_sample_count", 1);
    s.disable_rt_photon_mapping = optional_bool(root, "disable_rt_photon_mapping");
    s.disable_rt_shadows = optional_bool(root, "disable_rt_shadows");
    s.reflection_mode = mandatory_string(root, "reflection_mode");
    s.reflection_filtering_quality = mandatory_string(root, "reflection_filtering_quality");
    s.disable_fluids = optional_bool(root, "disable_fluids");
    s.disable_light_shafts = optional_bool(root, "disable_light_shafts");
    s.disable_bloom = optional_bool(root, "disable_bloom");
    s.disable_depth_of_field = optional_bool(root, "disable_depth_of_field");
    s.disable_decals = optional_bool(root, "disable_decals");
    s.disable_transparents = optional_bool(root, "disable_transparents");
    s.dlss = optional_bool(root, "dlss");
    s.dlss_mode = optional_int(root, "dlss_mode", 0);
    s.result_signing_text = signing_text(root);

    digest_snapshots::settings_time() = working_copy;
    return s;
}

}  // namespace zel::ui
