#include "engine_d3d11/content/run_settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <boost/lexical_cast.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/content/result_checksum.hpp"
#include "engine_d3d11/content/setting_readers.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"

namespace {

using content::setting_path;
using settings_list = std::vector<std::pair<std::string, std::string>>;

pugi::xml_document settings(const settings_list& values) {
    pugi::xml_document d;
    d.load_string(content::testing::settings_document(values).c_str());
    return d;
}

std::string any_error_text(const std::function<void()>& call) {
    try {
        call();
    } catch (const zel::exceptions::any_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(RunSettingReaders, ConvertOrFailPerType) {
    const struct {
        const char* text;
        int as_bool;  // -1: fails
        bool uint_ok;
        std::uint64_t as_uint;
        bool float_ok;
        float as_float;
    } rows[] = {
        {"1", 1, true, 1, true, 1.0f},
        {"+1", 1, true, 1, true, 1.0f},
        {"0", 0, true, 0, true, 0.0f},
        {"+0", 0, true, 0, true, 0.0f},
        {"-0", 0, true, 0, true, -0.0f},
        {"true", -1, false, 0, false, 0},
        {"false", -1, false, 0, false, 0},
        {"", -1, false, 0, false, 0},
        {"-1", -1, true, 18446744073709551615ull, true, -1.0f},
        {"2.5", -1, false, 0, true, 2.5f},
        {"1e3", -1, false, 0, true, 1000.0f},
        {"inf", -1, false, 0, true, INFINITY},
        {"INFINITY", -1, false, 0, true, INFINITY},
        {"18446744073709551616", -1, false, 0, true, 1.8446744e19f},
        {"1,5", -1, false, 0, false, 0},
    };
    for (const auto& r : rows) {
        const auto d = settings({{"key", r.text}});
        const std::string path = setting_path("key");
        if (r.as_bool < 0) {
            EXPECT_THROW(content::setting_bool(d, path, true), boost::bad_lexical_cast) << r.text;
            EXPECT_THROW(content::node_bool(d, path), boost::bad_lexical_cast) << r.text;
        } else {
            EXPECT_EQ(content::setting_bool(d, path, r.as_bool == 0), r.as_bool == 1) << r.text;
            EXPECT_EQ(content::node_bool(d, path), r.as_bool == 1) << r.text;
        }
        if (r.uint_ok) {
            EXPECT_EQ(content::setting_uint(d, path, 7), r.as_uint) << r.text;
            EXPECT_EQ(content::node_uint(d, path), r.as_uint) << r.text;
        } else {
            EXPECT_THROW(content::setting_uint(d, path, 7), boost::bad_lexical_cast) << r.text;
        }
        if (r.float_ok) {
            EXPECT_EQ(content::setting_float(d, path, 7.0f), r.as_float) << r.text;
            EXPECT_EQ(content::node_float(d, path), r.as_float) << r.text;
        } else {
            EXPECT_THROW(content::setting_float(d, path, 7.0f), boost::bad_lexical_cast) << r.text;
        }
    }
    EXPECT_TRUE(std::isnan(content::setting_float(settings({{"key", "NAN"}}), setting_path("key"), 0.0f)));
}

TEST(RunSettingReaders, AbsentValuesTakeTheDefaultOrFailWhenRequired) {
    const auto d = settings({{"other", "1"}});
    const std::string path = setting_path("missing");
    EXPECT_EQ(content::setting_uint(d, path, 9), 9u);
    EXPECT_EQ(content::setting_float(d, path, 2.5f), 2.5f);
    EXPECT_EQ(content::setting_text_or_empty(d, path), "");
    EXPECT_THROW(content::setting_required_int(d, path), boost::bad_lexical_cast);
    EXPECT_THROW(content::node_float(d, path), boost::bad_lexical_cast);
    EXPECT_THROW(content::node_bool(d, path), boost::bad_lexical_cast);
    EXPECT_THROW(content::node_uint(d, path), boost::bad_lexical_cast);
    EXPECT_EQ(content::setting_required_int(settings({{"w", "-12"}}), setting_path("w")), -12);
}

TEST(RunSettingReaders, HexColoursReadAsMuchAsIsHexadecimal) {
    const struct {
        const char* text;
        std::uint32_t value;
    } rows[] = {{"ff00ff", 0xff00ffu}, {"0xFF102030", 0xff102030u}, {"12zz", 0x12u}, {"zz", 0u}, {"", 0u}};
    for (const auto& r : rows) EXPECT_EQ(content::node_hex_color(r.text), r.value) << r.text;
}

TEST(PlaybackSettings, DefaultsAndAdjustments) {
    const auto defaults = content::read_playback_settings(settings({}));
    EXPECT_FALSE(defaults.loop);
    EXPECT_EQ(defaults.loop_count, -1);
    EXPECT_FALSE(defaults.audio);
    EXPECT_FALSE(defaults.frame_output);
    EXPECT_EQ(defaults.frame_output_file_name, "");
    EXPECT_EQ(defaults.frame_output_frame_difference, 1);
    EXPECT_EQ(defaults.frame_output_fixed_fps, 0.0f);
    EXPECT_EQ(defaults.frame_output_warmup_time, -1.0f);

    const auto s = content::read_playback_settings(settings({{"enable_frame_output", "1"},
                                                             {"frame_output_sequence_begin", "40"},
                                                             {"frame_output_sequence_end", "10"},
                                                             {"frame_output_warmup_time", "0.5"},
                                                             {"config_path", "tests/a.xml"},
                                                             {"loop_count", "3"},
                                                             {"enable_audio", "+1"}}));
    EXPECT_EQ(s.frame_output_sequence_end, 40) << "an end below the begin is raised to it";
    EXPECT_EQ(s.frame_output_file_name, "frame.bmp");
    EXPECT_TRUE(s.loop) << "a timed warm-up loops";
    EXPECT_EQ(s.loop_count, 3);
    EXPECT_TRUE(s.audio);
    EXPECT_EQ(s.config_path, "tests/a.xml");

    EXPECT_THROW(content::read_playback_settings(settings({{"loop", "true"}})), boost::bad_lexical_cast);
}

TEST(PlaybackSettings, FrameDifferenceBelowOneFailsOnlyWithFrameOutput) {
    for (const char* difference : {"0", "-3"}) {
        const std::string text = any_error_text([&] {
            content::read_playback_settings(
                settings({{"enable_frame_output", "1"}, {"frame_output_frame_difference", difference}}));
        });
        EXPECT_NE(text.find("\"frame_output_frame_difference\" must be 1 or more"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("is ") + difference + "."), std::string::npos) << text;
    }
    const auto off = content::read_playback_settings(settings({{"frame_output_frame_difference", "0"}}));
    EXPECT_EQ(off.frame_output_frame_difference, 0);
}

TEST(PlaybackSettings, FeedTheSettingsIntoTheirKeySlot) {
    content::prime_checksum_key_material();
    content::read_playback_settings(settings({{"b", "2"}, {"a", "1"}}));
    const auto& slot = content::key_material(content::key_slot::settings);
    EXPECT_EQ(std::string(slot.context.buffer.begin(), slot.context.buffer.begin() + slot.context.buffered),
              "a=1\nb=2\n");
}

TEST(QualitySettings, AntiAliasingAndSampleCount) {
    const struct {
        settings_list values;
        std::int32_t mode, msaa;
    } rows[] = {
        {{}, 0, 1},
        {{{"msaa_sample_count", "8"}}, 0, 8},
        {{{"anti_aliasing_mode", "fxaa"}, {"msaa_sample_count", "8"}}, 1, 1},
        {{{"anti_aliasing_mode", "sraa"}}, 2, 4},
        {{{"anti_aliasing_mode", "msaa"}, {"msaa_sample_count", "2"}}, 0, 2},
    };
    for (const auto& r : rows) {
        const auto q = content::read_quality_settings(settings(r.values), {});
        EXPECT_EQ(q->anti_aliasing_mode, r.mode);
        EXPECT_EQ(q->msaa_sample_count, r.msaa);
    }
}

TEST(QualitySettings, RenderingResolutionIsTheLargestSixteenByNineInside) {
    const struct {
        settings_list values;
        content::screen_size forced;
        std::int32_t width, height;
    } rows[] = {
        {{{"screen_width", "2560"}, {"screen_height", "1600"}}, {}, 2560, 1440},
        {{{"screen_width", "1280"}, {"screen_height", "1024"}}, {}, 1280, 720},
        {{{"screen_width", "1"}, {"screen_height", "1"}}, {}, 1920, 1080},
        {{{"screen_width", "3840"}, {"screen_height", "1080"}}, {}, 1920, 1080},
        {{{"screen_width", "1280"}, {"screen_height", "720"}}, {}, 1280, 720},
        {{}, {}, 1920, 1080},
        {{{"screen_width", "1280"}, {"screen_height", "1024"}}, {2560, 1600}, 2560, 1440},
    };
    for (const auto& r : rows) {
        const auto q = content::read_quality_settings(settings(r.values), r.forced);
        EXPECT_EQ(q->width, r.width);
        EXPECT_EQ(q->height, r.height);
    }
    EXPECT_THROW(content::read_quality_settings(settings({{"screen_width", "1280"}}), {}), boost::bad_lexical_cast)
        << "a width without a height";
}

TEST(QualitySettings, LevelsStepsAndSwitches) {
    const auto defaults = content::read_quality_settings(settings({}), {});
    EXPECT_EQ(defaults->texture_filtering_mode, 1);
    EXPECT_EQ(defaults->depth_of_field_quality, 2);
    EXPECT_EQ(defaults->max_tessellation_factor, 16.0f);
    EXPECT_EQ(defaults->fixed_timestep_rate, 0.0f);

    const auto q = content::read_quality_settings(settings({{"fixed_timestep", "60"},
                                                            {"depth_of_field_quality", "4"},
                                                            {"texture_filtering_mode", "anisotropic"},
                                                            {"enable_fps_graph", "1"},
                                                            {"render_mode", "2"},
                                                            {"color_saturation", "0.5"}}),
                                                  {});
    EXPECT_EQ(q->fixed_timestep_rate, 1.0f / 60.0f);
    EXPECT_EQ(q->depth_of_field_quality, 4);
    EXPECT_EQ(q->texture_filtering_mode, 2);
    EXPECT_TRUE(q->fps_graph);
    EXPECT_EQ(q->render_mode, 2);
    EXPECT_EQ(q->color_saturation, 0.5f);
    EXPECT_EQ(content::read_quality_settings(settings({{"fixed_timestep", "-2"}}), {})->fixed_timestep_rate, -2.0f);
    EXPECT_EQ(content::read_quality_settings(settings({{"texture_filtering_mode", "nearest"}}), {})
                  ->texture_filtering_mode,
              1);

    const struct {
        const char* key;
        const char* value;
        const char* error;
    } failing[] = {
        {"texture_quality", "2", "Invalid two level quality integer."},
        {"bloom_quality", "-1", "Invalid two level quality integer."},
        {"particle_illumination_quality", "5", "Invalid two level quality integer."},
        {"depth_of_field_quality", "5", "Invalid five level quality integer."},
        {"depth_of_field_quality", "-1", "Invalid five level quality integer."},
    };
    for (const auto& f : failing)
        EXPECT_EQ(any_error_text([&] { content::read_quality_settings(settings({{f.key, f.value}}), {}); }), f.error)
            << f.key << " " << f.value;
    EXPECT_THROW(content::read_quality_settings(settings({{"enable_wireframe", "true"}}), {}), boost::bad_lexical_cast);
}

TEST(ScreenSize, HostSizeWhenWiderThanOne) {
    EXPECT_EQ(content::read_screen_size(settings({})).width, 1280);
    const auto big = content::read_screen_size(settings({{"screen_width", "2560"}, {"screen_height", "1600"}}));
    EXPECT_EQ(big.width, 2560);
    EXPECT_EQ(big.height, 1600);
    const auto one = content::read_screen_size(settings({{"screen_width", "1"}, {"screen_height", "5"}}));
    EXPECT_EQ(one.width, 1280);
    EXPECT_EQ(one.height, 720);
}

pugi::xml_document description(const std::string& inner) {
    pugi::xml_document d;
    d.load_string(("<GraphicsTest>" + inner + "</GraphicsTest>").c_str());
    return d;
}

const std::string fade_in = "<FadeIn><Color>ff000000</Color><Duration>1.5</Duration><BadgeDelay>0.25</BadgeDelay>"
                            "<BadgeDuration>2</BadgeDuration></FadeIn>";
const std::string fade_out = "<FadeOut><Duration>0.5</Duration><BadgeDelay>0</BadgeDelay>"
                             "<BadgeDuration>1</BadgeDuration></FadeOut>";

TEST(LoadingScreenSettings, ReadTheDescriptionAndBothFades) {
    const auto d = description("<LoadingScreenPath>a.png</LoadingScreenPath><LoadingBarPath>bar.png</LoadingBarPath>"
                               "<BackgroundColor>0x10203040</BackgroundColor>"
                               "<ProgressBarTickCount>12</ProgressBarTickCount>" +
                               fade_in + fade_out);
    const auto s = content::read_loading_screen_settings(d.child("GraphicsTest"));
    EXPECT_EQ(s->loading_screen_path, "a.png");
    EXPECT_EQ(s->badge_path, "");
    EXPECT_EQ(s->bar_path, "bar.png");
    EXPECT_EQ(s->background_color, 0x10203040u);
    EXPECT_EQ(s->tick_count, 12u);
    EXPECT_EQ(s->fade_in.color, 0xff000000u);
    EXPECT_EQ(s->fade_in.duration, 1.5f);
    EXPECT_EQ(s->fade_in.badge_delay, 0.25f);
    EXPECT_EQ(s->fade_in.badge_duration, 2.0f);
    EXPECT_EQ(s->fade_out.color, 0u);
    EXPECT_EQ(s->fade_out.duration, 0.5f);
}

TEST(LoadingScreenSettings, MissingPartsFail) {
    const std::string ticks = "<ProgressBarTickCount>3</ProgressBarTickCount>";
    auto read = [](const std::string& inner) {
        return any_error_text([&] { content::read_loading_screen_settings(description(inner).child("GraphicsTest")); });
    };
    EXPECT_EQ(read(ticks + fade_in), "FadeOut-block not found in configuration XML.");
    EXPECT_EQ(read(ticks + fade_out), "FadeIn-block not found in configuration XML.");
    EXPECT_EQ(read(ticks), "FadeIn-block not found in configuration XML.");
    EXPECT_THROW(read(fade_in + fade_out), boost::bad_lexical_cast) << "no tick count";
    EXPECT_THROW(read(ticks + fade_in + "<FadeOut><Duration>1</Duration></FadeOut>"), boost::bad_lexical_cast)
        << "a fade without its badge times";
}

}  // namespace
