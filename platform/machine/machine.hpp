#pragma once
// The describable machine behind every stand-in. By default it describes the
// machine the program runs on, with one graphics adapter driving one
// 1920x1080 60 Hz monitor; a test changes the description through this API,
// and a program run can load it from the JSON file named by the environment
// variable PLATFORM_MACHINE.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One display mode a monitor offers. Numbers are the graphics
// infrastructure's: a DXGI_FORMAT, a scanline ordering (0 unspecified,
// 1 progressive, 2 upper field first, 3 lower field first) and a scaling
// (0 unspecified, 1 centered, 2 stretched).
struct display_mode_description {
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    std::uint32_t refresh_numerator = 60;
    std::uint32_t refresh_denominator = 1;
    std::uint32_t format = 28;  // R8G8B8A8_UNORM
    std::uint32_t scanline_ordering = 1;
    std::uint32_t scaling = 0;
    bool stereo = false;
};

struct rectangle {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// A monitor attached to an adapter output.
struct output_description {
    // The display's device name, as in "\\.\DISPLAY1"; empty: numbered by the
    // output's position over all adapters.
    std::string device_name;
    // The monitor's device-interface name that programs match their
    // configured display against; empty: derived from the device name.
    std::string monitor_device_id;
    std::string monitor_name = "Generic Monitor";
    rectangle desktop{0, 0, 1920, 1080};
    // Empty (all zero): the desktop rectangle.
    rectangle work_area{};
    bool attached = true;
    bool primary = true;
    std::uint32_t rotation = 1;  // DXGI_MODE_ROTATION_IDENTITY
    display_mode_description current_mode{};
    std::vector<display_mode_description> modes;
    // What the output reports of its colour: bits per channel, the
    // DXGI_COLOR_SPACE_TYPE it runs in (0: sRGB, 12: HDR10) and its
    // luminance in nits.
    std::uint32_t bits_per_color = 8;
    std::uint32_t color_space = 0;
    float min_luminance = 0.5f;
    float max_luminance = 270.0f;
    float max_full_frame_luminance = 270.0f;
};

// What the Direct3D 11 runtime and driver of an adapter report.
struct d3d11_support {
    // The runtime's minor version: 0 (11.0) knows neither feature level 11_1
    // nor the 11.1 interfaces and feature queries; 1 (11.1) has them.
    std::int32_t runtime_minor = 1;
    bool driver_concurrent_creates = true;
    bool driver_command_lists = true;
    bool double_precision_shader_ops = true;
    // Compute shaders with raw and structured buffers on 10_x levels.
    bool compute_on_10_x = true;
    // Depth textures sampled with a less-or-equal comparison filter on the
    // 9_x levels.
    bool d3d9_shadow_support = true;
    bool full_non_pow2_textures = true;
    // D3D11_SHADER_MIN_PRECISION bits (1: 10 bit, 2: 16 bit).
    std::uint32_t pixel_shader_min_precision = 0;
    std::uint32_t other_stages_min_precision = 0;
    // Formats whose D3D11_FORMAT_SUPPORT bits differ from the stand-in's
    // own answer, as (DXGI_FORMAT, bits).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> format_support;
};

// Direct3D feature support of an adapter, as its feature queries report it.
struct feature_support {
    std::int32_t max_feature_level = 0xc100;  // 12_1
    // Sampler feedback, which comes with the ID3D12Device8 interface: a
    // device on an adapter without it does not answer that interface.
    bool sampler_feedback = true;
    // The runtime brings ID3D12Device2; an older one does not answer it.
    bool device2 = true;
    // D3D12_RESOURCE_BINDING_TIER and D3D12_TILED_RESOURCES_TIER numbering.
    std::int32_t resource_binding_tier = 3;
    std::int32_t tiled_resources_tier = 3;
    bool typed_uav_load_additional_formats = true;
    // D3D12_CROSS_NODE_SHARING_TIER numbering.
    std::int32_t cross_node_sharing_tier = 0;
    bool tile_based_renderer = false;
    bool uma = false;
    // The newer option queries, in their platform numbering: wave lanes,
    // the ray-tracing tier (0, 10 for 1.0, 11 for 1.1), the variable
    // shading-rate tier (0 to 2) with its image tile size and additional
    // rates, the mesh-shader tier (0, 10) and the sampler-feedback tier (0,
    // 90, 100), and the highest shader model (0x51 ... 0x66).
    std::uint32_t wave_lane_count_min = 32;
    std::uint32_t wave_lane_count_max = 64;
    std::int32_t raytracing_tier = 11;
    std::int32_t variable_shading_rate_tier = 2;
    std::uint32_t shading_rate_image_tile_size = 16;
    bool additional_shading_rates = false;
    std::int32_t mesh_shader_tier = 10;
    std::int32_t sampler_feedback_tier = 100;
    std::int32_t highest_shader_model = 0x66;
    // Formats whose D3D12 support differs from the stand-in's own answer,
    // as (DXGI_FORMAT, Support1, Support2).
    std::vector<std::array<std::uint32_t, 3>> d3d12_format_support;
    // What the Direct3D 11 runtime and driver report on this adapter. Its
    // levels are those up to max_feature_level (11_1 at most).
    d3d11_support d3d11{};
};

struct adapter_description {
    std::string name = "Headless Graphics Adapter";
    std::uint32_t vendor_id = 0x1234;
    std::uint32_t device_id = 0x1111;
    std::uint32_t sub_sys_id = 0;
    std::uint32_t revision = 1;
    std::uint64_t dedicated_video_memory = 4ull << 30;
    std::uint64_t dedicated_system_memory = 0;
    std::uint64_t shared_system_memory = 8ull << 30;
    // The adapter's locally unique identifier; 0: numbered by position.
    std::uint32_t luid_low = 0;
    std::int32_t luid_high = 0;
    std::uint32_t flags = 0;  // DXGI_ADAPTER_FLAG
    std::uint32_t node_count = 1;
    feature_support features{};
    std::vector<output_description> outputs;
};

// The modes a default monitor offers: 1920x1080, 1600x900 and 1280x720 at
// 60 Hz, progressive, in the two usual back-buffer formats.
std::vector<display_mode_description> default_display_modes();
output_description default_output();
adapter_description default_adapter();
// The software rasterizer every machine offers besides its adapters: no
// outputs, one node, flagged as software (DXGI_ADAPTER_FLAG_SOFTWARE).
adapter_description default_warp_adapter();

struct machine_description {
    // Root of the sysfs tree the processor topology is read from; tests point
    // it at a fake tree to describe other processors.
    std::filesystem::path sysfs_root = "/sys";
    // The computer name reported to programs; empty means the host name.
    std::string computer_name;
    // Graphics adapters in enumeration order.
    std::vector<adapter_description> adapters{default_adapter()};
    // The software adapter a factory hands out for EnumWarpAdapter.
    adapter_description warp_adapter = default_warp_adapter();
    // The newest factory interface the graphics infrastructure offers (4, 5
    // or 6): older systems lack tearing queries and GPU preferences.
    std::uint32_t dxgi_factory_version = 6;
    // Whether presents may tear in windowed mode.
    bool tearing_support = true;
    // Whether the Direct3D 9 runtime ("d3d9.dll", whose performance-marker
    // entry points graphics debuggers watch) is installed.
    bool d3d9_runtime = true;
    // Adapter indices in the order a GPU-preference enumeration gives them;
    // empty: by dedicated video memory, most first for high performance,
    // least first for minimum power (ties in enumeration order).
    std::vector<std::size_t> high_performance_order;
    std::vector<std::size_t> minimum_power_order;
    // Ticks per second of the Direct3D 12 queues' timestamps.
    std::uint64_t d3d12_timestamp_frequency = 1000000000;
};

// The process-wide description, loaded from PLATFORM_MACHINE on first use.
machine_description& machine();

// Reads a description from a JSON document, e.g.
//   { "sysfs_root": "/tmp/fake-sys", "computer_name": "BENCH-01",
//     "adapters": [ { "name": "GPU A", "luid": [1234, 0], "node_count": 2,
//                     "features": { "max_feature_level": 49408 },
//                     "outputs": [ { "device_name": "\\\\.\\DISPLAY1",
//                                    "desktop": [0, 0, 2560, 1440],
//                                    "current_mode": { "width": 2560, "height": 1440 },
//                                    "modes": [ { "width": 2560, "height": 1440,
//                                                 "refresh": [60, 1], "format": 28 } ] } ] } ] }
// An adapter's Direct3D 11 answers go under "features": { "d3d11": {
// "runtime_minor": 0, "d3d9_shadow_support": false,
// "pixel_shader_min_precision": 1, "format_support": [[85, 0]] } }.
// An output's colour goes under "bits_per_color", "color_space",
// "min_luminance", "max_luminance" and "max_full_frame_luminance"; the
// graphics infrastructure's version and orders under "dxgi_factory_version",
// "tearing_support" and "gpu_preference_order": { "high_performance": [1, 0],
// "minimum_power": [0, 1] }; the Direct3D 9 runtime under "d3d9_runtime".
// Missing keys keep their defaults (an adapter without "outputs" has the
// default monitor, "outputs": [] has none). Unknown keys are ignored
// so that later stand-ins can add their own.
// Throws std::runtime_error naming the file when it cannot be read or parsed.
machine_description load_machine_description(const std::filesystem::path& file);
// The same from the document's text; `source` names it in errors.
machine_description parse_machine_description(const std::string& text, const std::string& source);

// Puts the default description back (the environment is read again).
void reset_machine();

// Replaces the machine's description for one test scope.
class scoped_machine {
public:
    explicit scoped_machine(machine_description description);
    scoped_machine(const scoped_machine&) = delete;
    scoped_machine& operator=(const scoped_machine&) = delete;
    ~scoped_machine();

private:
    machine_description saved_;
};

}  // namespace platform
