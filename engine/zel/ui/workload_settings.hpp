#pragma once
// The run's settings as the host hands them over in the settings document.
// A plain copyable record: the workload keeps one copy, the content another.
#include <array>
#include <cstdint>
#include <string>

namespace zel::ui {

// Text fed into the loaded-data digest before the result line is signed
// when the settings name none. It is key material: never log it.
extern const char* const default_result_signing_text;

struct workload_settings {
    std::string workload_name;
    std::string config_path;
    std::string test_id;
    std::array<std::int32_t, 2> rendering_resolution{0, 0};
    std::array<std::int32_t, 2> swapchain_resolution{0, 0};
    std::string scaling_mode;
    std::array<std::int32_t, 2> refresh_rate{0, 0};
    bool unlimited_mode = false;
    bool enable_looping = false;
    std::int32_t loop_count = 0;
    bool enable_audio = false;
    std::string audio_path;
    bool draw_loading_screen = false;
    bool enable_debug_logging = false;
    std::string debug_log_path;
    float fixed_fps = 0.0f;
    bool enable_frame_output = false;
    std::string frame_output_file_name;
    std::string frame_output_format = "png";
    std::int32_t frame_output_sequence_begin = 0;
    std::int32_t frame_output_sequence_end = 0;
    std::int32_t output_frames_to_skip = 0;
    std::string result_id;
    std::int32_t thread_count = 0;
    std::int64_t dxgi_adapter_luid = 0;
    std::string display_id;
    bool use_reference_rasterizer = false;
    bool enable_shader_cache = true;
    bool enable_multi_threaded_shader_and_pso_compilation = false;
    bool enable_graphics_api_debug_layer = false;
    std::int32_t max_gpu_count = 4;
    bool windowed = true;
    bool windowed_full_screen = false;
    bool enable_vsync = true;
    std::int32_t max_frames_in_flight = 2;
    std::uint32_t window_message_id = 0;
    std::string data_folder;
    std::string relative_dat_folder;
    std::string ux_dat_path;
    std::string loading_screen_path;
    std::string loading_badge_path;
    std::string texture_filtering_mode;
    std::int32_t max_af_anisotropy = 0;
    bool enable_temporal_anti_aliasing = false;
    std::int32_t temporal_anti_aliasing_sample_count = 0;
    bool enable_wireframe_rendering = false;
    std::int32_t ao_step_count = 1;
    std::string reflection_mode;
    std::string reflection_filtering_quality;
    bool disable_fluids = false;
    bool disable_light_shafts = false;
    bool disable_bloom = false;
    bool disable_depth_of_field = false;
    bool disable_decals = false;
    bool disable_transparents = false;
    bool disable_command_submission = false;
    bool disable_explicit_resource_heaps = false;
    bool disable_async_compute = false;
    bool disable_particles = false;
    bool is_forward_rendering = false;
    bool dlss = false;
    std::int32_t dlss_mode = 0;
    std::int32_t max_reflection_sample_count = 1;
    bool disable_rt_photon_mapping = false;
    bool disable_rt_shadows = false;
    // Key material of the result-line signature (optional key
    // "result_signing_text"); never logged or written to the result.
    std::string result_signing_text = default_result_signing_text;
};

// Reads and checks the settings document at the UTF-8 path; throws on the
// first bad key with a message naming it. On success the settings-time
// digest snapshot is stored.
workload_settings read_settings(const std::string& path);

}  // namespace zel::ui
