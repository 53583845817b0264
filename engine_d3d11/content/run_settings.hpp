#pragma once
// The records a run reads from the host's settings and the test
// description: playback (loop, audio, frame output, timed warm-up), quality
// (rendering resolution, anti-aliasing, quality levels, render mode, fixed
// time step), the screen size and the loading screen with its fades. The
// readers catch nothing: a setting that does not convert leaves them as
// boost::bad_lexical_cast, a range or structure error as any_error.
#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace content {

struct playback_settings {
    bool loop = false;
    std::int32_t loop_count = -1;  // -1: without end
    bool audio = false;
    bool frame_output = false;
    bool frame_output_use_gpu_memory = false;
    std::string frame_output_file_name;
    std::int32_t frame_output_sequence_begin = 0;
    std::int32_t frame_output_sequence_end = 0;
    std::int32_t frame_output_frame_difference = 1;
    float frame_output_fixed_fps = 0.0f;       // 0: real-time clock
    float frame_output_warmup_time = -1.0f;    // seconds; above 0: timed warm-up
    std::string config_path;                   // test description, relative to the data folder
};

struct quality_settings {
    bool wireframe = false;
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    std::int32_t msaa_sample_count = 1;
    float global_tessellation_factor = 1.0f;
    float max_tessellation_factor = 16.0f;
    std::int32_t texture_filtering_mode = 1;  // 0 bilinear, 1 trilinear, 2 anisotropic
    std::int32_t max_anisotropy = 2;
    std::int32_t max_shadow_map_size = 1024;
    std::int32_t renderer_value_a = 0;  // renderer's own; no setting
    std::int32_t surface_shadow_sample_count = 8;
    std::int32_t renderer_value_b = 128;  // renderer's own; no setting
    float volumetric_sample_count = 1.0f;
    bool renderer_switch_a = true;  // renderer's own; no setting
    std::int32_t ambient_occlusion_direction_count = 5;
    std::int32_t ambient_occlusion_step_count = 4;
    std::int32_t particle_illumination_quality = 0;  // two levels
    std::int32_t depth_of_field_quality = 2;         // five levels
    std::int32_t bloom_quality = 1;                  // two levels
    std::int32_t texture_quality = 0;                // two levels
    float color_saturation = 1.0f;
    bool renderer_switch_b = true;  // renderer's own; no setting
    std::int32_t anti_aliasing_mode = 0;  // 0 none, 1 fxaa, 2 sraa
    bool disable_streamout = false;       // set by the timeline test
    bool renderer_switches_c[3] = {true, true, true};     // renderer's own; no setting
    bool renderer_switches_d[3] = {false, false, false};  // renderer's own; no setting
    bool fps_graph = false;
    bool predepth = false;
    bool renderer_switch_e = false;  // renderer's own; no setting
    bool renderer_switch_f = true;   // renderer's own; no setting
    std::int32_t render_mode = 0;    // 0 normal, other values tiled
    // 1 / "fixed_timestep" when that is above 0, else as read; 0 or less
    // means real time.
    float fixed_timestep_rate = 0.0f;
};

struct screen_size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct fade_settings {
    std::uint32_t color = 0;
    float duration = 0.0f;
    float badge_duration = 0.0f;
    float badge_delay = 0.0f;
};

struct loading_screen_settings {
    std::string loading_screen_path;
    std::string badge_path;
    std::string bar_path;
    std::uint32_t background_color = 0;
    std::uint64_t tick_count = 0;
    fade_settings fade_in;
    fade_settings fade_out;
};

// Also feeds every run setting into the settings' key-material slot. Frame
// output with a frame difference below 1 fails with any_error, since the
// capture schedule divides by it.
playback_settings read_playback_settings(const pugi::xml_node& document);

// `forced` with width 0 means none; otherwise it replaces the host's screen
// size. The rendering resolution is the largest 16:9 size inside the
// requested one; a requested width of 1 or less keeps 1920 x 1080.
std::unique_ptr<quality_settings> read_quality_settings(const pugi::xml_node& document, screen_size forced);

// 1280 x 720 unless the host names a screen wider than 1.
screen_size read_screen_size(const pugi::xml_node& document);

// From the test description's //GraphicsTest node.
std::unique_ptr<loading_screen_settings> read_loading_screen_settings(const pugi::xml_node& node);
fade_settings read_fade_settings(const pugi::xml_node& element);

// Return the value, or throw any_error "Invalid two level quality integer."
// ("Invalid five level quality integer."); negative values fail too.
std::int32_t check_two_level_quality(std::int32_t value);
std::int32_t check_five_level_quality(std::int32_t value);

}  // namespace content
