#pragma once
// The run's rendering choices as the renderer reads them: resolutions, texture
// filtering, anti-aliasing, upscaling, reflections, and 45 on/off feature
// switches that renderer components watch. The content builds it from the
// settings and registers it in the globals; it outlives every renderer object
// that looks it up.
//
// The renderer_value_N and renderer_flag_N members are tuning values owned by
// the renderer components that read them; only their defaults are kept here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/resolution.hpp"

namespace zel::graphics::rendering {

// Feature switches whose meaning the settings know about.
namespace feature_switch {
constexpr std::size_t transparents = 2;
constexpr std::size_t particles_a = 3;
constexpr std::size_t particles_b = 4;
constexpr std::size_t temporal_anti_aliasing = 6;
constexpr std::size_t dlss_a = 7;
constexpr std::size_t dlss_b = 8;
// Portal views mask the target outside their portal's rectangle.
constexpr std::size_t depth_mask = 12;
constexpr std::size_t ray_traced_reflections_possible = 17;
constexpr std::size_t fluids_b = 18;
constexpr std::size_t rt_photon_mapping = 28;
constexpr std::size_t depth_of_field = 34;
constexpr std::size_t fluids = 35;
constexpr std::size_t decals_a = 41;
constexpr std::size_t decals_b = 42;
constexpr std::size_t rt_shadows = 43;
}  // namespace feature_switch

namespace texture_filter {
constexpr std::int32_t bilinear = 0, trilinear = 1, anisotropic = 2;
}
namespace reflection_technique_kind {
constexpr std::int32_t ray_traced = 0, traditional = 3, no_reflections = 4;
}
namespace reflection_quality {
constexpr std::int32_t low = 3, medium = 5, high = 7;
}

class rendering_options {
public:
    static constexpr std::size_t switch_count = 45;
    using switch_observer = std::function<void(bool)>;

    rendering_options();
    rendering_options(const rendering_options&) = delete;
    rendering_options& operator=(const rendering_options&) = delete;

    // Back to the run's defaults, keeping the values a run tunes once (see
    // the members); clears every switch and lock, then sets the default
    // switches, telling their observers.
    void reset();

    bool get_switch(std::size_t index) const;
    bool is_locked(std::size_t index) const;
    // A locked switch keeps its value and tells no one.
    void set_switch(std::size_t index, bool value);
    // Off for the rest of the run: stores false, tells the observers, locks.
    void force_switch_off(std::size_t index);
    // Called, in the order added, on every change of the switch.
    void add_switch_observer(std::size_t index, switch_observer observer);

    // The largest size of the reference's aspect ratio inside the target,
    // given to both the render and the output resolution.
    void fit_resolution(resolution reference, resolution target);

    // Fields in the order the renderer components lay them out. "kept": reset
    // leaves the value as it is.
    std::int32_t renderer_value_0 = 45;  // kept
    bool wireframe = false;
    resolution render_resolution{1280, 720};  // 1920 × 1080 after reset
    resolution output_resolution{1920, 1080};
    std::int32_t renderer_value_1 = 1;
    std::int32_t taa_sample_count = 16;  // kept
    std::int32_t dlss_mode = 2;          // kept
    float renderer_value_2 = 0.1f;       // kept
    float jitter_scale = 1.0f;           // also 1 with DLSS on
    std::int32_t renderer_value_4 = 1;
    float renderer_value_5 = 1.0f;
    float renderer_value_6 = 32.0f;
    std::int32_t renderer_value_7 = 12;  // kept
    std::int32_t texture_filtering = texture_filter::trilinear;
    std::int32_t max_anisotropy = 2;
    float mip_bias = 0.0f;
    std::int32_t renderer_value_8 = 4096;
    std::int32_t renderer_value_9 = 1024;
    std::int32_t renderer_value_10 = 3;
    std::int32_t renderer_value_11 = 8;
    std::int32_t renderer_value_12 = 128;  // kept
    float renderer_value_13 = 1.0f;
    std::int32_t renderer_value_14 = 1;
    std::int32_t renderer_value_15 = 4;
    std::int32_t ao_step_count = 3;
    std::int32_t renderer_value_16 = 8;  // kept
    std::int32_t renderer_value_17 = 4;  // kept
    std::int32_t renderer_value_18 = 0;
    std::int32_t renderer_value_19 = 2;  // 3 after reset
    std::int32_t renderer_value_20 = 1;
    std::int32_t renderer_value_21 = 1;  // kept
    float renderer_value_22 = 1.0f;
    std::int32_t renderer_value_23 = 1;  // kept
    bool taa_enabled = false;
    bool bloom_enabled = true;
    bool renderer_flag_0 = true;
    bool renderer_flag_1 = true;
    bool renderer_flag_2 = false;
    bool renderer_flag_3 = false;
    bool renderer_flag_4 = false;
    bool renderer_flag_5 = false;
    bool renderer_flag_6 = false;
    std::array<bool, 8> renderer_flags_7{};  // kept
    std::int32_t renderer_value_24 = 0;
    bool renderer_flag_8 = true;   // kept
    bool renderer_flag_9 = true;   // kept
    bool renderer_flag_10 = false;
    bool async_compute_enabled = true;
    std::int32_t renderer_value_25 = 1;  // kept
    bool renderer_flag_11 = false;       // true once built from the settings
    bool renderer_flag_12 = true;

    // Not touched by reset from here on.
    std::int32_t renderer_value_26 = 0;
    std::array<std::int32_t, 8> renderer_values_27{8, 8, 8, 8, 8, 8, 8, 8};
    std::int32_t renderer_value_28 = 64;
    bool renderer_flag_13 = false;
    bool deferred_rendering = true;  // false: forward rendering
    bool light_shafts_enabled = true;
    float renderer_value_29 = 0.1f;
    float renderer_value_30 = 0.05f;
    std::int32_t renderer_value_31 = 10;
    std::int32_t renderer_value_32 = 0;
    float renderer_value_33 = 80.0f;
    float renderer_value_34 = 0.05f;
    std::unique_ptr<std::array<std::int32_t, 5>> renderer_record;
    std::int32_t reflection_filtering_quality = reflection_quality::medium;
    bool renderer_flag_14 = false;
    bool renderer_flag_15 = true;
    bool renderer_flag_16 = true;
    float renderer_value_35 = 0.04f;
    float renderer_value_36 = 3.0f;
    float renderer_value_37 = 0.04f;
    std::int32_t renderer_value_38 = 1000000;
    std::int32_t renderer_value_39 = 4;
    std::int32_t reflection_technique = reflection_technique_kind::ray_traced;
    std::int32_t renderer_value_40 = 1;
    std::int32_t max_reflection_sample_count = 1;
    float renderer_value_41 = 1.2f;
    // The text tool draws into a 16-bit float target instead of an 8-bit
    // sRGB one.
    bool float_output = false;
    // The render target the texture debugger shows: a slot or a group of
    // slots (0: no debug view).
    std::int32_t debug_texture_number = 0;
    // What the upscaling service reads besides the resolutions, its mode,
    // the jitter scale and the jitter phase count (taa_sample_count): the
    // sharpness the upscaler proposes and whether the renderer's motion
    // vectors go to it.
    float dlss_sharpness = 0.0f;
    bool dlss_motion_vectors = true;
    // The participating medium multiplies its ray-march step count by it.
    float medium_step_scale = 1.0f;

private:
    std::size_t checked(std::size_t index) const;
    void store_and_notify(std::size_t index, bool value);

    std::array<bool, switch_count> switches_{};
    std::array<bool, switch_count> locks_{};
    std::array<std::vector<switch_observer>, switch_count> observers_;
};

}  // namespace zel::graphics::rendering
