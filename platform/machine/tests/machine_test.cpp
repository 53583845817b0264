#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/machine/machine.hpp"

namespace {

TEST(MachineDescription, LoadsFromJsonAndIgnoresUnknownKeys) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_test.json";
    std::ofstream(file) << R"({"sysfs_root": "/tmp/fake", "computer_name": "BENCH-01", "later_key": [1, 2]})";
    const auto d = platform::load_machine_description(file);
    EXPECT_EQ(d.sysfs_root, "/tmp/fake");
    EXPECT_EQ(d.computer_name, "BENCH-01");
}

TEST(MachineDescription, BadFilesAreClearErrors) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_bad.json";
    std::ofstream(file) << "{ not json";
    EXPECT_THROW(platform::load_machine_description(file), std::runtime_error);
    EXPECT_THROW(platform::load_machine_description("/no/such/file.json"), std::runtime_error);
}

TEST(MachineDescription, TheEnvironmentNamesTheDescription) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_env.json";
    std::ofstream(file) << R"({"computer_name": "FROM-ENV"})";
    setenv("PLATFORM_MACHINE", file.c_str(), 1);
    platform::reset_machine();
    EXPECT_EQ(platform::machine().computer_name, "FROM-ENV");
    unsetenv("PLATFORM_MACHINE");
    platform::reset_machine();
    EXPECT_EQ(platform::machine().sysfs_root, "/sys");
}

}  // namespace

namespace {

TEST(MachineDescription, DefaultsToOneAdapterWithOneFullHdMonitor) {
    const platform::machine_description d;
    ASSERT_EQ(d.adapters.size(), 1u);
    const auto& a = d.adapters[0];
    EXPECT_EQ(a.node_count, 1u);
    EXPECT_GE(a.dedicated_video_memory, 1ull << 30);
    ASSERT_EQ(a.outputs.size(), 1u);
    const auto& o = a.outputs[0];
    EXPECT_TRUE(o.attached);
    EXPECT_TRUE(o.primary);
    EXPECT_EQ(o.desktop.right - o.desktop.left, 1920);
    EXPECT_EQ(o.desktop.bottom - o.desktop.top, 1080);
    EXPECT_EQ(o.current_mode.width, 1920u);
    EXPECT_EQ(o.current_mode.refresh_numerator, 60u);
    EXPECT_EQ(o.current_mode.refresh_denominator, 1u);
}

TEST(MachineDescription, LoadsAdaptersOutputsAndModesKeepingDefaultsForMissingKeys) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_adapters.json";
    std::ofstream(file) << R"({
      "adapters": [
        { "name": "GPU A", "luid": [4660, -1], "node_count": 2, "dedicated_video_memory": 17179869184,
          "features": { "max_feature_level": 45056, "cross_node_sharing_tier": 3, "unknown": true },
          "outputs": [ { "device_name": "\\\\.\\DISPLAY7", "desktop": [1920, 0, 4480, 1440], "primary": false,
                         "current_mode": { "width": 2560, "height": 1440, "refresh": [144000, 1001] },
                         "modes": [ { "width": 2560, "height": 1440, "refresh": [60, 1], "format": 87,
                                      "scanline_ordering": 2, "scaling": 1, "stereo": true } ] } ] },
        { "name": "GPU B", "outputs": [] },
        { "vendor_id": "not a number" }
      ]})";
    const auto d = platform::load_machine_description(file);
    ASSERT_EQ(d.adapters.size(), 3u);
    const auto& a = d.adapters[0];
    EXPECT_EQ(a.name, "GPU A");
    EXPECT_EQ(a.luid_low, 4660u);
    EXPECT_EQ(a.luid_high, -1);
    EXPECT_EQ(a.node_count, 2u);
    EXPECT_EQ(a.dedicated_video_memory, 16ull << 30);
    EXPECT_EQ(a.features.max_feature_level, 0xb000);
    EXPECT_EQ(a.features.cross_node_sharing_tier, 3);
    EXPECT_TRUE(a.features.typed_uav_load_additional_formats);  // default kept
    ASSERT_EQ(a.outputs.size(), 1u);
    const auto& o = a.outputs[0];
    EXPECT_EQ(o.device_name, "\\\\.\\DISPLAY7");
    EXPECT_EQ(o.desktop.left, 1920);
    EXPECT_EQ(o.desktop.right, 4480);
    EXPECT_FALSE(o.primary);
    EXPECT_EQ(o.current_mode.refresh_numerator, 144000u);
    EXPECT_EQ(o.current_mode.refresh_denominator, 1001u);
    ASSERT_EQ(o.modes.size(), 1u);
    EXPECT_EQ(o.modes[0].format, 87u);
    EXPECT_EQ(o.modes[0].scanline_ordering, 2u);
    EXPECT_EQ(o.modes[0].scaling, 1u);
    EXPECT_TRUE(o.modes[0].stereo);
    EXPECT_TRUE(d.adapters[1].outputs.empty());
    // Wrongly typed values keep the defaults; a missing "outputs" keeps the default monitor.
    EXPECT_EQ(d.adapters[2].vendor_id, platform::default_adapter().vendor_id);
    EXPECT_EQ(d.adapters[2].outputs.size(), 1u);
}

TEST(MachineDescription, LoadsOutputColourAndTheGraphicsInfrastructureVersion) {
    const auto d = platform::parse_machine_description(R"({
      "dxgi_factory_version": 4, "tearing_support": false, "d3d9_runtime": false,
      "gpu_preference_order": { "high_performance": [1, 0], "minimum_power": [0, "x"] },
      "adapters": [ { "outputs": [ { "color_space": 12, "bits_per_color": 10, "min_luminance": 0.01,
                                     "max_luminance": 1000, "max_full_frame_luminance": 600.5 } ] } ] })",
                                                       "inline");
    EXPECT_EQ(d.dxgi_factory_version, 4u);
    EXPECT_FALSE(d.tearing_support);
    EXPECT_FALSE(d.d3d9_runtime);
    EXPECT_EQ(d.high_performance_order, (std::vector<std::size_t>{1, 0}));
    EXPECT_TRUE(d.minimum_power_order.empty());  // a list with a non-index is ignored whole
    const auto& o = d.adapters.at(0).outputs.at(0);
    EXPECT_EQ(o.color_space, 12u);
    EXPECT_EQ(o.bits_per_color, 10u);
    EXPECT_FLOAT_EQ(o.min_luminance, 0.01f);
    EXPECT_FLOAT_EQ(o.max_luminance, 1000.0f);  // an integer reads as a luminance too
    EXPECT_FLOAT_EQ(o.max_full_frame_luminance, 600.5f);

    const platform::machine_description defaults;
    EXPECT_EQ(defaults.dxgi_factory_version, 6u);
    EXPECT_TRUE(defaults.tearing_support);
    EXPECT_TRUE(defaults.d3d9_runtime);
    EXPECT_EQ(platform::default_output().color_space, 0u);
}

TEST(MachineDescription, LoadsDirect3D11SupportWithFormatOverrides) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_d3d11.json";
    std::ofstream(file) << R"({ "adapters": [ { "features": { "max_feature_level": 37632, "d3d11": {
        "runtime_minor": 0, "driver_command_lists": false, "d3d9_shadow_support": false,
        "pixel_shader_min_precision": 1, "format_support": [[85, 0], [10, 2], ["bad", 1], [1]] } } } ] })";
    const auto d = platform::load_machine_description(file);
    const auto& s = d.adapters.at(0).features.d3d11;
    EXPECT_EQ(d.adapters[0].features.max_feature_level, 0x9300);
    EXPECT_EQ(s.runtime_minor, 0);
    EXPECT_FALSE(s.driver_command_lists);
    EXPECT_TRUE(s.driver_concurrent_creates);  // default kept
    EXPECT_FALSE(s.d3d9_shadow_support);
    EXPECT_EQ(s.pixel_shader_min_precision, 1u);
    EXPECT_EQ(s.other_stages_min_precision, 0u);
    // Malformed entries are skipped.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> formats{{85u, 0u}, {10u, 2u}};
    EXPECT_EQ(s.format_support, formats);
}

TEST(MachineDescription, ScopedMachinePutsThePreviousDescriptionBack) {
    const auto before = platform::machine().adapters.size();
    {
        platform::machine_description d;
        d.adapters.clear();
        platform::scoped_machine scope(d);
        EXPECT_TRUE(platform::machine().adapters.empty());
    }
    EXPECT_EQ(platform::machine().adapters.size(), before);
}

}  // namespace
