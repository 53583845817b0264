#include "engine/zel/graphics/rendering/make_rendering_options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/zel/globals.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using zel::graphics::rendering::rendering_options;
using zel::graphics::rendering::resolution;
using zel::ui::workload_settings;
namespace feature = zel::graphics::rendering::feature_switch;

// Settings that parse: the reflection texts are the only ones that can fail.
workload_settings parseable_settings() {
    workload_settings s;
    s.reflection_mode = "ray-traced";
    s.reflection_filtering_quality = "medium";
    return s;
}

// One way the settings shape the options: what to change and what to check.
struct options_case {
    const char* name;
    std::function<void(workload_settings&)> change;
    std::function<void(const rendering_options&)> check;
    resolution override_size{0, 0};
};

void PrintTo(const options_case& c, std::ostream* os) { *os << c.name; }

class MakeRenderingOptions : public ::testing::TestWithParam<options_case> {};

TEST_P(MakeRenderingOptions, FollowsTheSettings) {
    workload_settings s = parseable_settings();
    GetParam().change(s);
    const auto options = zel::ui::make_rendering_options(s, GetParam().override_size);
    ASSERT_NE(options, nullptr);
    GetParam().check(*options);
}

void expect_locked_off(const rendering_options& o, std::size_t index) {
    EXPECT_FALSE(o.get_switch(index)) << index;
    EXPECT_TRUE(o.is_locked(index)) << index;
}
void expect_open_on(const rendering_options& o, std::size_t index) {
    EXPECT_TRUE(o.get_switch(index)) << index;
    EXPECT_FALSE(o.is_locked(index)) << index;
}
void expect_open_off(const rendering_options& o, std::size_t index) {
    EXPECT_FALSE(o.get_switch(index)) << index;
    EXPECT_FALSE(o.is_locked(index)) << index;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeRenderingOptions,
    ::testing::Values(
        options_case{"plain_settings",
                     [](workload_settings&) {},
                     [](const rendering_options& o) {
                         EXPECT_EQ(o.render_resolution, (resolution{1920, 1080}));
                         EXPECT_EQ(o.output_resolution, (resolution{1920, 1080}));
                         EXPECT_EQ(o.texture_filtering, 1);
                         EXPECT_EQ(o.max_anisotropy, 0);
                         EXPECT_EQ(o.ao_step_count, 1);
                         EXPECT_FALSE(o.wireframe);
                         EXPECT_TRUE(o.deferred_rendering);
                         EXPECT_FALSE(o.taa_enabled);
                         EXPECT_EQ(o.taa_sample_count, 16);
                         EXPECT_TRUE(o.async_compute_enabled);
                         EXPECT_TRUE(o.renderer_flag_11);
                         EXPECT_EQ(o.reflection_technique, 0);
                         EXPECT_EQ(o.reflection_filtering_quality, 5);
                         EXPECT_TRUE(o.bloom_enabled);
                         EXPECT_TRUE(o.light_shafts_enabled);
                         for (std::size_t i : {feature::decals_a, feature::decals_b, feature::depth_of_field,
                                               feature::transparents, feature::particles_a, feature::particles_b,
                                               feature::rt_photon_mapping, feature::rt_shadows})
                             expect_open_on(o, i);
                         for (std::size_t i : {feature::fluids, feature::fluids_b, feature::dlss_a,
                                               feature::temporal_anti_aliasing})
                             expect_open_off(o, i);
                     }},
        options_case{"settings_resolution",
                     [](workload_settings& s) { s.rendering_resolution = {2560, 1440}; },
                     [](const rendering_options& o) {
                         EXPECT_EQ(o.render_resolution, (resolution{2560, 1440}));
                         EXPECT_EQ(o.output_resolution, (resolution{2560, 1440}));
                     }},
        options_case{"override_replaces_settings_resolution",
                     [](workload_settings& s) { s.rendering_resolution = {2560, 1440}; },
                     [](const rendering_options& o) { EXPECT_EQ(o.render_resolution, (resolution{1000, 1000})); },
                     {1000, 1000}},
        options_case{"override_of_width_0_keeps_settings_resolution",
                     [](workload_settings& s) { s.rendering_resolution = {2560, 1440}; },
                     [](const rendering_options& o) { EXPECT_EQ(o.render_resolution, (resolution{2560, 1440})); },
                     {0, 900}},
        options_case{"texture_filtering_bilinear",
                     [](workload_settings& s) { s.texture_filtering_mode = "bilinear"; },
                     [](const rendering_options& o) { EXPECT_EQ(o.texture_filtering, 0); }},
        options_case{"texture_filtering_anisotropic",
                     [](workload_settings& s) {
                         s.texture_filtering_mode = "anisotropic";
                         s.max_af_anisotropy = 16;
                     },
                     [](const rendering_options& o) {
                         EXPECT_EQ(o.texture_filtering, 2);
                         EXPECT_EQ(o.max_anisotropy, 16);
                     }},
        options_case{"texture_filtering_unknown_text_is_trilinear",
                     [](workload_settings& s) { s.texture_filtering_mode = "Bilinear"; },
                     [](const rendering_options& o) { EXPECT_EQ(o.texture_filtering, 1); }},
        options_case{"plain_values",
                     [](workload_settings& s) {
                         s.enable_wireframe_rendering = true;
                         s.ao_step_count = 6;
                         s.is_forward_rendering = true;
                         s.disable_async_compute = true;
                         s.max_reflection_sample_count = 4;
                         s.disable_bloom = true;
                         s.disable_light_shafts = true;
                     },
                     [](const rendering_options& o) {
                         EXPECT_TRUE(o.wireframe);
                         EXPECT_EQ(o.ao_step_count, 6);
                         EXPECT_FALSE(o.deferred_rendering);
                         EXPECT_FALSE(o.async_compute_enabled);
                         EXPECT_EQ(o.max_reflection_sample_count, 4);
                         EXPECT_FALSE(o.bloom_enabled);
                         EXPECT_FALSE(o.light_shafts_enabled);
                     }},
        options_case{"temporal_anti_aliasing",
                     [](workload_settings& s) {
                         s.enable_temporal_anti_aliasing = true;
                         s.temporal_anti_aliasing_sample_count = 4;
                     },
                     [](const rendering_options& o) {
                         EXPECT_TRUE(o.taa_enabled);
                         expect_open_on(o, feature::temporal_anti_aliasing);
                         EXPECT_EQ(o.taa_sample_count, 4);
                     }},
        options_case{"dlss_with_equal_sizes",
                     [](workload_settings& s) {
                         s.dlss = true;
                         s.dlss_mode = 4;
                         s.rendering_resolution = {1280, 720};
                     },
                     [](const rendering_options& o) {
                         for (std::size_t i : {feature::dlss_a, feature::dlss_b, feature::temporal_anti_aliasing})
                             expect_open_on(o, i);
                         EXPECT_EQ(o.dlss_mode, 4);
                         EXPECT_EQ(o.mip_bias, 0.0f);
                         EXPECT_EQ(o.taa_sample_count, 8);
                         EXPECT_FALSE(o.taa_enabled);
                     }},
        options_case{"particles_off_but_not_locked",
                     [](workload_settings& s) { s.disable_particles = true; },
                     [](const rendering_options& o) {
                         expect_open_off(o, feature::particles_a);
                         expect_open_off(o, feature::particles_b);
                     }},
        options_case{"ray_traced_extras_off_but_not_locked",
                     [](workload_settings& s) {
                         s.disable_rt_photon_mapping = true;
                         s.disable_rt_shadows = true;
                     },
                     [](const rendering_options& o) {
                         expect_open_off(o, feature::rt_photon_mapping);
                         expect_open_off(o, feature::rt_shadows);
                     }},
        options_case{"disabled_features_locked_off",
                     [](workload_settings& s) {
                         s.disable_fluids = true;
                         s.disable_decals = true;
                         s.disable_depth_of_field = true;
                         s.disable_transparents = true;
                     },
                     [](const rendering_options& o) {
                         for (std::size_t i : {feature::fluids, feature::fluids_b, feature::decals_a,
                                               feature::decals_b, feature::depth_of_field, feature::transparents})
                             expect_locked_off(o, i);
                     }},
        options_case{"reflection_traditional_and_low",
                     [](workload_settings& s) {
                         s.reflection_mode = "traditional";
                         s.reflection_filtering_quality = "low";
                     },
                     [](const rendering_options& o) {
                         EXPECT_EQ(o.reflection_technique, 3);
                         EXPECT_EQ(o.reflection_filtering_quality, 3);
                     }},
        options_case{"reflection_none_and_high",
                     [](workload_settings& s) {
                         s.reflection_mode = "no_reflections";
                         s.reflection_filtering_quality = "high";
                     },
                     [](const rendering_options& o) {
                         EXPECT_EQ(o.reflection_technique, 4);
                         EXPECT_EQ(o.reflection_filtering_quality, 7);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

struct parse_error_case {
    const char* reflection_mode;
    const char* reflection_filtering_quality;
    const char* message;
};

class RenderingOptionsParseError : public ::testing::TestWithParam<parse_error_case> {};

TEST_P(RenderingOptionsParseError, NamesTheTextItCouldNotParse) {
    workload_settings s = parseable_settings();
    s.reflection_mode = GetParam().reflection_mode;
    s.reflection_filtering_quality = GetParam().reflection_filtering_quality;
    EXPECT_EQ(zel::testing::error_message([&] { zel::ui::make_rendering_options(s, {}); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderingOptionsParseError,
    ::testing::Values(parse_error_case{"", "medium", "Could not parse reflection_technique: "},
                      parse_error_case{"ray_traced", "medium", "Could not parse reflection_technique: ray_traced"},
                      parse_error_case{"Traditional", "medium", "Could not parse reflection_technique: Traditional"},
                      parse_error_case{"ray-traced", "", "Could not parse reflection_filtering_quality: "},
                      parse_error_case{"traditional", "ultra", "Could not parse reflection_filtering_quality: ultra"},
                      // The technique is read first.
                      parse_error_case{"bad", "worse", "Could not parse reflection_technique: bad"}));

TEST(MakeRenderingOptions, FluidsLockSurvivesLaterChanges) {
    workload_settings s = parseable_settings();
    s.disable_fluids = true;
    const auto o = zel::ui::make_rendering_options(s, {});
    int calls = 0;
    o->add_switch_observer(feature::fluids, [&](bool) { ++calls; });
    o->set_switch(feature::fluids, true);
    EXPECT_FALSE(o->get_switch(feature::fluids));
    EXPECT_EQ(calls, 0);
}

// From the host's settings document to the options the renderer finds in the
// globals.
TEST(MakeRenderingOptions, FromASettingsDocumentIntoTheGlobals) {
    zel::testing::temp_folder dir;
    const auto path = dir / "settings.json";
    std::ofstream(path) << R"({
      "workload_name": "selvane_workload", "config_path": "config.json",
      "rendering_resolution": [1920, 1080], "scaling_mode": "centered",
      "enable_looping": false, "loop_count": 1, "enable_audio": false,
      "enable_debug_logging": false, "debug_log_path": "", "fixed_fps": 0,
      "enable_frame_output": false, "frame_output_file_name": "",
      "frame_output_sequence_begin": 0, "frame_output_sequence_end": 0,
      "thread_count": 4, "dxgi_adapter_luid": 0, "use_reference_rasterizer": false,
      "enable_shader_cache": true, "enable_graphics_api_debug_layer": false,
      "enable_multi_threaded_shader_and_pso_compilation": false, "enable_vsync": true,
      "texture_filtering_mode": "anisotropic", "max_af_anisotropy": 8,
      "window_mode": "windowed", "data_folder": "", "relative_dat_folder": "",
      "draw_loading_screen": false, "max_gpu_count": 1,
      "reflection_mode": "traditional", "reflection_filtering_quality": "high",
      "disable_fluids": true, "dlss": true, "dlss_mode": 1, "ao_step_count": 5
    })";
    const workload_settings settings = zel::ui::read_settings(path.string());
    const auto options = zel::ui::make_rendering_options(settings, {1000, 1000});

    zel::globals globals;
    globals.add(options.get());
    rendering_options* found = globals.get<rendering_options>();
    ASSERT_EQ(found, options.get());
    EXPECT_EQ(found->render_resolution, (resolution{1000, 1000}));
    EXPECT_EQ(found->texture_filtering, 2);
    EXPECT_EQ(found->max_anisotropy, 8);
    EXPECT_EQ(found->ao_step_count, 5);
    EXPECT_EQ(found->reflection_technique, 3);
    EXPECT_EQ(found->reflection_filtering_quality, 7);
    EXPECT_EQ(found->dlss_mode, 1);
    EXPECT_TRUE(found->get_switch(feature::dlss_a));
    EXPECT_TRUE(found->is_locked(feature::fluids));
}

}  // namespace
