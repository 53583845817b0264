#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <json/reader.h>
#include <json/writer.h>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/digest_snapshots.hpp"
#include "engine/zel/ui/workload_settings.hpp"

namespace {

using zel::ui::workload_settings;

// Every mandatory key with a valid value, and a few optional ones.
const char* const valid_document = R"({
  "workload_name": "selvane_workload",
  "config_path": "config/reflections.json",
  "rendering_resolution": [2560, 1440],
  "swapchain_resolution": [3840, 2160],
  "scaling_mode": "centered",
  "refresh_rate": [60000, 1001],
  "enable_looping": false,
  "loop_count": 3,
  "enable_audio": true,
  "enable_debug_logging": false,
  "debug_log_path": "",
  "fixed_fps": 0,
  "enable_frame_output": false,
  "frame_output_file_name": "",
  "frame_output_sequence_begin": 0,
  "frame_output_sequence_end": 100,
  "thread_count": 8,
  "dxgi_adapter_luid": 6699,
  "use_reference_rasterizer": false,
  "enable_shader_cache": true,
  "enable_graphics_api_debug_layer": false,
  "enable_multi_threaded_shader_and_pso_compilation": true,
  "enable_vsync": false,
  "texture_filtering_mode": "anisotropic",
  "max_af_anisotropy": 16,
  "window_mode": "windowed",
  "data_folder": "data",
  "relative_dat_folder": "",
  "draw_loading_screen": true,
  "max_gpu_count": 2,
  "reflection_mode": "ray_traced",
  "reflection_filtering_quality": "high"
})";

Json::Value valid_root() {
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(valid_document, root));
    return root;
}

class SettingsFile {
public:
    std::string write(const Json::Value& root) {
        const auto path = dir_ / "settings.json";
        std::ofstream(path) << Json::StyledWriter().write(root);
        return path.string();
    }
    std::string write_text(const std::string& text) {
        const auto path = dir_ / "settings.json";
        std::ofstream(path) << text;
        return path.string();
    }

private:
    zel::testing::temp_folder dir_;
};

std::string read_error(const std::string& path) {
    try {
        zel::ui::read_settings(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(ReadSettings, ValidDocumentFillsTheRecord) {
    SettingsFile file;
    const workload_settings s = zel::ui::read_settings(file.write(valid_root()));
    EXPECT_EQ(s.workload_name, "selvane_workload");
    EXPECT_EQ(s.config_path, "config/reflections.json");
    EXPECT_EQ(s.rendering_resolution, (std::array<std::int32_t, 2>{2560, 1440}));
    EXPECT_EQ(s.swapchain_resolution, (std::array<std::int32_t, 2>{3840, 2160}));
    EXPECT_EQ(s.refresh_rate, (std::array<std::int32_t, 2>{60000, 1001}));
    EXPECT_EQ(s.loop_count, 3);
    EXPECT_TRUE(s.enable_audio);
    EXPECT_EQ(s.frame_output_sequence_end, 100);
    EXPECT_EQ(s.thread_count, 8);
    EXPECT_EQ(s.dxgi_adapter_luid, 6699);
    EXPECT_TRUE(s.enable_multi_threaded_shader_and_pso_compilation);
    EXPECT_FALSE(s.enable_vsync);
    EXPECT_EQ(s.texture_filtering_mode, "anisotropic");
    EXPECT_EQ(s.max_af_anisotropy, 16);
    EXPECT_TRUE(s.windowed);
    EXPECT_FALSE(s.windowed_full_screen);
    EXPECT_EQ(s.data_folder, "data");
    EXPECT_TRUE(s.draw_loading_screen);
    EXPECT_EQ(s.max_gpu_count, 2);
    EXPECT_EQ(s.reflection_mode, "ray_traced");
    EXPECT_EQ(s.reflection_filtering_quality, "high");
    // Defaults of keys the document leaves out.
    EXPECT_EQ(s.max_frames_in_flight, 2);
    EXPECT_EQ(s.ao_step_count, 1);
    EXPECT_EQ(s.max_reflection_sample_count, 1);
    EXPECT_EQ(s.output_frames_to_skip, 0);
    EXPECT_EQ(s.window_message_id, 0u);
    EXPECT_EQ(s.frame_output_format, "png");
    EXPECT_TRUE(s.test_id.empty());
    EXPECT_EQ(s.result_signing_text, zel::ui::default_result_signing_text);
    EXPECT_EQ(std::string(zel::ui::default_result_signing_text).size(), 47u);
}

// One rule of the reader: the key's new value ("<absent>" removes it) and
// either the exact message of the failure or a check of the record.
struct settings_rule {
    const char* key;
    const char* value;
    std::string message;
    std::function<void(const workload_settings&)> check;
};

void PrintTo(const settings_rule& r, std::ostream* os) { *os << r.key << " = " << r.value; }

std::string not_found(const std::string& key) { return "Mandatory JSON value member \"" + key + "\" not found."; }
std::string invalid(const std::string& type, const std::string& key) {
    return "Mandatory JSON value " + type + " member \"" + key + "\" has invalid type.";
}
// A conversion of the JSON library that failed, named by its member.
std::string converted(const std::string& key, const std::string& library_message) {
    return "JSON value member \"" + key + "\": " + library_message;
}
std::string empty(const std::string& key) { return "Mandatory JSON value string member \"" + key + "\" is empty."; }

class ReadSettingsRule : public ::testing::TestWithParam<settings_rule> {};

TEST_P(ReadSettingsRule, AppliesTheKeysRule) {
    const auto& rule = GetParam();
    Json::Value root = valid_root();
    if (std::string(rule.value) == "<absent>") {
        root.removeMember(rule.key);
    } else {
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(rule.value, v)) << rule.value;
        root[rule.key] = v;
    }
    SettingsFile file;
    const std::string path = file.write(root);
    if (!rule.message.empty()) {
        EXPECT_EQ(read_error(path), rule.message);
        return;
    }
    const workload_settings s = zel::ui::read_settings(path);
    rule.check(s);
}

#define CHECK(expr) [](const workload_settings& s) { EXPECT_TRUE(expr) << #expr; }

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadSettingsRule,
    ::testing::Values(
        settings_rule{"workload_name", "<absent>", not_found("workload_name"), {}},
        settings_rule{"workload_name", "null", not_found("workload_name"), {}},
        settings_rule{"workload_name", "\"\"", empty("workload_name"), {}},
        settings_rule{"workload_name", "7", invalid("string", "workload_name"), {}},
        settings_rule{"config_path", "\"\"", empty("config_path"), {}},
        settings_rule{"config_path", "[]", invalid("string", "config_path"), {}},
        settings_rule{"rendering_resolution", "<absent>", not_found("rendering_resolution"), {}},
        settings_rule{"rendering_resolution", "\"1920x1080\"",
                      "Mandatory JSON value rendering_resolution is not an array.", {}},
        settings_rule{"rendering_resolution", "[1920]", "Mandatory JSON array value rendering_resolution has not size 2",
                      {}},
        settings_rule{"rendering_resolution", "[1920, 1080.5]",
                      "Mandatory JSON array value rendering_resolution element 1 is not of correct type.", {}},
        settings_rule{"swapchain_resolution", "<absent>", "", CHECK(s.swapchain_resolution[0] == 0 && s.swapchain_resolution[1] == 0)},
        settings_rule{"swapchain_resolution", "[640]", "", CHECK(s.swapchain_resolution[0] == 640 && s.swapchain_resolution[1] == 0)},
        settings_rule{"swapchain_resolution", "[640, 480, 1]", "", CHECK(s.swapchain_resolution[1] == 480)},
        settings_rule{"swapchain_resolution", "5", converted("swapchain_resolution", "in Json::Value::operator[](ArrayIndex)const: requires arrayValue"), {}},
        settings_rule{"swapchain_resolution", "[\"a\", 1]", converted("swapchain_resolution", "Value is not convertible to Int."), {}},
        settings_rule{"scaling_mode", "\"\"", empty("scaling_mode"), {}},
        settings_rule{"refresh_rate", "null", "", CHECK(s.refresh_rate[0] == 0 && s.refresh_rate[1] == 0)},
        settings_rule{"refresh_rate", "[60, -1e10]", converted("refresh_rate", "double out of Int range"), {}},
        settings_rule{"refresh_rate", "{}", converted("refresh_rate", "in Json::Value::operator[](ArrayIndex)const: requires arrayValue"), {}},
        settings_rule{"enable_looping", "1", invalid("bool", "enable_looping"), {}},
        settings_rule{"loop_count", "4.0", "", CHECK(s.loop_count == 4)},
        settings_rule{"loop_count", "4.5", invalid("int", "loop_count"), {}},
        settings_rule{"loop_count", "\"4\"", invalid("int", "loop_count"), {}},
        settings_rule{"enable_audio", "<absent>", not_found("enable_audio"), {}},
        settings_rule{"enable_debug_logging", "\"no\"", invalid("bool", "enable_debug_logging"), {}},
        settings_rule{"debug_log_path", "false", invalid("string", "debug_log_path"), {}},
        settings_rule{"debug_log_path", "\"\"", "", CHECK(s.debug_log_path.empty())},
        settings_rule{"fixed_fps", "29.97", "", CHECK(s.fixed_fps == 29.97f)},
        settings_rule{"fixed_fps", "\"30\"", invalid("float", "fixed_fps"), {}},
        settings_rule{"enable_frame_output", "0", invalid("bool", "enable_frame_output"), {}},
        settings_rule{"frame_output_file_name", "<absent>", not_found("frame_output_file_name"), {}},
        settings_rule{"frame_output_sequence_begin", "true", invalid("int", "frame_output_sequence_begin"), {}},
        settings_rule{"frame_output_sequence_end", "2147483648", invalid("int", "frame_output_sequence_end"), {}},
        settings_rule{"output_frames_to_skip", "12", "", CHECK(s.output_frames_to_skip == 12)},
        settings_rule{"output_frames_to_skip", "\"12\"", "", CHECK(s.output_frames_to_skip == 0)},
        settings_rule{"result_id", "\"r-17\"", "", CHECK(s.result_id == "r-17")},
        settings_rule{"result_id", "[\"r\"]", converted("result_id", "Type is not convertible to string"), {}},
        settings_rule{"window_message_id", "49153", "", CHECK(s.window_message_id == 49153u)},
        settings_rule{"window_message_id", "-1", converted("window_message_id", "LargestInt out of UInt range"), {}},
        settings_rule{"window_message_id", "4294967296", converted("window_message_id", "LargestUInt out of UInt range"), {}},
        settings_rule{"window_message_id", "1e10", converted("window_message_id", "double out of UInt range"), {}},
        settings_rule{"window_message_id", "-0.5e10", converted("window_message_id", "double out of UInt range"), {}},
        settings_rule{"window_message_id", "\"1\"", converted("window_message_id", "Value is not convertible to UInt."), {}},
        settings_rule{"thread_count", "null", not_found("thread_count"), {}},
        settings_rule{"dxgi_adapter_luid", "0", "", CHECK(s.dxgi_adapter_luid == 0)},
        settings_rule{"dxgi_adapter_luid", "-5", "", CHECK(s.dxgi_adapter_luid == -5)},
        settings_rule{"dxgi_adapter_luid", "9223372036854775807", "", CHECK(s.dxgi_adapter_luid == INT64_MAX)},
        settings_rule{"dxgi_adapter_luid", "9223372036854775808", invalid("int64", "dxgi_adapter_luid"), {}},
        settings_rule{"dxgi_adapter_luid", "\"6699\"", invalid("int64", "dxgi_adapter_luid"), {}},
        settings_rule{"use_reference_rasterizer", "<absent>", not_found("use_reference_rasterizer"), {}},
        settings_rule{"enable_shader_cache", "\"true\"", invalid("bool", "enable_shader_cache"), {}},
        settings_rule{"enable_graphics_api_debug_layer", "[]", invalid("bool", "enable_graphics_api_debug_layer"), {}},
        settings_rule{"enable_multi_threaded_shader_and_pso_compilation", "<absent>",
                      not_found("enable_multi_threaded_shader_and_pso_compilation"), {}},
        settings_rule{"max_frames_in_flight", "3", "", CHECK(s.max_frames_in_flight == 3)},
        settings_rule{"max_frames_in_flight", "\"3\"", "", CHECK(s.max_frames_in_flight == 2)},
        settings_rule{"disable_command_submission", "true", "", CHECK(s.disable_command_submission)},
        settings_rule{"disable_explicit_resource_heaps", "0", "", CHECK(!s.disable_explicit_resource_heaps)},
        settings_rule{"disable_async_compute", "\"yes\"", converted("disable_async_compute", "Value is not convertible to bool."), {}},
        settings_rule{"disable_particles", "1", "", CHECK(s.disable_particles)},
        settings_rule{"enable_vsync", "<absent>", not_found("enable_vsync"), {}},
        settings_rule{"enable_wireframe_rendering", "1", "", CHECK(!s.enable_wireframe_rendering)},
        settings_rule{"enable_wireframe_rendering", "true", "", CHECK(s.enable_wireframe_rendering)},
        settings_rule{"texture_filtering_mode", "\"\"", empty("texture_filtering_mode"), {}},
        settings_rule{"max_af_anisotropy", "16.5", invalid("int", "max_af_anisotropy"), {}},
        settings_rule{"ao_step_count", "4", "", CHECK(s.ao_step_count == 4)},
        settings_rule{"ao_step_count", "null", "", CHECK(s.ao_step_count == 1)},
        settings_rule{"enable_temporal_anti_aliasing", "true", "", CHECK(s.enable_temporal_anti_aliasing)},
        settings_rule{"temporal_anti_aliasing_sample_count", "8", "", CHECK(s.temporal_anti_aliasing_sample_count == 8)},
        settings_rule{"temporal_anti_aliasing_sample_count", "false", "", CHECK(s.temporal_anti_aliasing_sample_count == 0)},
        settings_rule{"window_mode", "\"windowed_full_screen\"", "", CHECK(s.windowed && s.windowed_full_screen)},
        settings_rule{"window_mode", "\"full_screen\"", "", CHECK(!s.windowed && !s.windowed_full_screen)},
        settings_rule{"window_mode", "\"\"", "", CHECK(!s.windowed && !s.windowed_full_screen)},
        settings_rule{"window_mode", "1", invalid("string", "window_mode"), {}},
        settings_rule{"is_forward_rendering", "true", "", CHECK(s.is_forward_rendering)},
        settings_rule{"data_folder", "<absent>", not_found("data_folder"), {}},
        settings_rule{"relative_dat_folder", "1", invalid("string", "relative_dat_folder"), {}},
        settings_rule{"draw_loading_screen", "null", not_found("draw_loading_screen"), {}},
        settings_rule{"ux_dat_path", "\"ux.dat\"", "", CHECK(s.ux_dat_path == "ux.dat")},
        settings_rule{"loading_screen_path", "{}", converted("loading_screen_path", "Type is not convertible to string"), {}},
        settings_rule{"loading_badge_path", "true", "", CHECK(s.loading_badge_path == "true")},
        settings_rule{"display_id", "\"\\\\\\\\.\\\\DISPLAY1\"", "", CHECK(s.display_id == "\\\\.\\DISPLAY1")},
        settings_rule{"display_id", "5", "", CHECK(s.display_id.empty())},
        settings_rule{"unlimited_mode", "true", "", CHECK(s.unlimited_mode)},
        settings_rule{"max_gpu_count", "<absent>", not_found("max_gpu_count"), {}},
        settings_rule{"max_reflection_sample_count", "4", "", CHECK(s.max_reflection_sample_count == 4)},
        settings_rule{"max_reflection_sample_count", "[4]", "", CHECK(s.max_reflection_sample_count == 1)},
        settings_rule{"disable_rt_photon_mapping", "true", "", CHECK(s.disable_rt_photon_mapping)},
        settings_rule{"disable_rt_shadows", "1", "", CHECK(!s.disable_rt_shadows)},
        settings_rule{"reflection_mode", "\"\"", "", CHECK(s.reflection_mode.empty())},
        settings_rule{"reflection_mode", "<absent>", not_found("reflection_mode"), {}},
        settings_rule{"reflection_filtering_quality", "2", invalid("string", "reflection_filtering_quality"), {}},
        settings_rule{"disable_fluids", "1", "", CHECK(!s.disable_fluids)},
        settings_rule{"disable_light_shafts", "true", "", CHECK(s.disable_light_shafts)},
        settings_rule{"disable_bloom", "true", "", CHECK(s.disable_bloom)},
        settings_rule{"disable_depth_of_field", "true", "", CHECK(s.disable_depth_of_field)},
        settings_rule{"disable_decals", "true", "", CHECK(s.disable_decals)},
        settings_rule{"disable_transparents", "true", "", CHECK(s.disable_transparents)},
        settings_rule{"dlss", "true", "", CHECK(s.dlss)},
        settings_rule{"dlss_mode", "2", "", CHECK(s.dlss_mode == 2)},
        settings_rule{"dlss_mode", "\"2\"", "", CHECK(s.dlss_mode == 0)},
        settings_rule{"result_signing_text", "\"host key text\"", "", CHECK(s.result_signing_text == "host key text")},
        settings_rule{"result_signing_text", "null", "",
                      CHECK(s.result_signing_text == zel::ui::default_result_signing_text)},
        settings_rule{"result_signing_text", "5", invalid("string", "result_signing_text"), {}}));

#undef CHECK

TEST(ReadSettings, FrameOutputMakesItsFixedRateMandatoryAndReplacesTheRate) {
    Json::Value root = valid_root();
    root["enable_frame_output"] = true;
    SettingsFile file;
    EXPECT_EQ(read_error(file.write(root)), not_found("frame_output_fixed_fps"));

    root["frame_output_fixed_fps"] = 24;
    root["fixed_fps"] = 60;
    const workload_settings s = zel::ui::read_settings(file.write(root));
    EXPECT_EQ(s.fixed_fps, 24.0f);

    root["frame_output_fixed_fps"] = "24";
    EXPECT_EQ(read_error(file.write(root)), invalid("float", "frame_output_fixed_fps"));
}

TEST(ReadSettings, FirstBadKeyInReadingOrderIsReported) {
    Json::Value root = valid_root();
    root["max_gpu_count"] = "two";
    root["loop_count"] = "three";
    SettingsFile file;
    EXPECT_EQ(read_error(file.write(root)), invalid("int", "loop_count"));
}

TEST(ReadSettings, DocumentErrors) {
    SettingsFile file;
    EXPECT_EQ(read_error(file.write_text("[1, 2]")),
              "in Json::Value::find(key, end, found): requires objectValue or nullValue");
    const std::string broken = file.write_text("{\"workload_name\": ");
    EXPECT_EQ(read_error(broken).rfind("JSON parsing failed: " + broken + "\n", 0), 0u);
    zel::testing::temp_folder dir;
    const std::string missing = (dir / "none.json").string();
    EXPECT_EQ(read_error(missing), "JSON file not found: " + missing);
}

TEST(ReadSettings, StoresTheSettingsTimeSnapshotOnlyAfterASuccessfulRead) {
    auto& startup = zel::ui::digest_snapshots::startup();
    auto& settings_time = zel::ui::digest_snapshots::settings_time();
    const auto saved_startup = startup;
    const auto saved_settings_time = settings_time;

    startup = {};
    startup.enabled = true;
    zel::detail::sha512_update(startup.hash, "start", 5);
    settings_time = {};

    SettingsFile file;
    Json::Value root = valid_root();
    root["loop_count"] = "bad";
    EXPECT_FALSE(read_error(file.write(root)).empty());
    EXPECT_FALSE(settings_time.enabled);

    zel::ui::read_settings(file.write(valid_root()));
    EXPECT_TRUE(settings_time.enabled);
    EXPECT_EQ(settings_time.hash.buffered, 5u);
    EXPECT_EQ(std::string(settings_time.hash.buffer.begin(), settings_time.hash.buffer.begin() + 5), "start");

    startup = saved_startup;
    settings_time = saved_settings_time;
}

}  // namespace
