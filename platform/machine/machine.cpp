#include "platform/machine/machine.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using json = nlohmann::json;

machine_description initial_description() {
    if (const char* file = std::getenv("PLATFORM_MACHINE"); file && *file)
        return load_machine_description(file);
    return {};
}

// Each reader keeps the target's value when the key is missing or has
// another type, so a description names only what differs from the default.
template <class T>
void read(const json& object, const char* key, T& target) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) target = it->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (it->is_number_integer()) target = it->get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (it->is_number()) target = it->get<T>();
    } else {
        if (it->is_string()) target = it->get<std::string>();
    }
}

// Objects and arrays: read only when the key holds the expected kind.
const json* object_at(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

const json* array_at(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

// A pair of integers such as [60, 1]; false (and nothing read) otherwise.
template <class A, class B>
bool read_pair(const json& object, const char* key, A& first, B& second) {
    const json* a = array_at(object, key);
    if (!a || a->size() != 2 || !(*a)[0].is_number_integer() || !(*a)[1].is_number_integer()) return false;
    first = (*a)[0].get<A>();
    second = (*a)[1].get<B>();
    return true;
}

void read_rectangle(const json& object, const char* key, rectangle& r) {
    const json* a = array_at(object, key);
    if (!a || a->size() != 4) return;
    for (const auto& v : *a)
        if (!v.is_number_integer()) return;
    r = {(*a)[0].get<std::int32_t>(), (*a)[1].get<std::int32_t>(), (*a)[2].get<std::int32_t>(),
         (*a)[3].get<std::int32_t>()};
}

// A list of non-negative integers; left as it is unless every entry is one.
void read_indices(const json& object, const char* key, std::vector<std::size_t>& target) {
    const json* a = array_at(object, key);
    if (!a) return;
    std::vector<std::size_t> list;
    for (const auto& v : *a) {
        if (!v.is_number_unsigned()) return;
        list.push_back(v.get<std::size_t>());
    }
    target = std::move(list);
}

display_mode_description read_mode(const json& object, display_mode_description m) {
    if (!object.is_object()) return m;
    read(object, "width", m.width);
    read(object, "height", m.height);
    read_pair(object, "refresh", m.refresh_numerator, m.refresh_denominator);
    read(object, "format", m.format);
    read(object, "scanline_ordering", m.scanline_ordering);
    read(object, "scaling", m.scaling);
    read(object, "stereo", m.stereo);
    return m;
}

output_description read_output(const json& object) {
    output_description o = default_output();
    if (!object.is_object()) return o;
    read(object, "device_name", o.device_name);
    read(object, "monitor_device_id", o.monitor_device_id);
    read(object, "monitor_name", o.monitor_name);
    read_rectangle(object, "desktop", o.desktop);
    read_rectangle(object, "work_area", o.work_area);
    read(object, "attached", o.attached);
    read(object, "primary", o.primary);
    read(object, "rotation", o.rotation);
    read(object, "bits_per_color", o.bits_per_color);
    read(object, "color_space", o.color_space);
    read(object, "min_luminance", o.min_luminance);
    read(object, "max_luminance", o.max_luminance);
    read(object, "max_full_frame_luminance", o.max_full_frame_luminance);
    if (const json* m = object_at(object, "current_mode")) o.current_mode = read_mode(*m, o.current_mode);
    if (const json* modes = array_at(object, "modes")) {
        o.modes.clear();
        for (const auto& m : *modes) o.modes.push_back(read_mode(m, display_mode_description{}));
    }
    return o;
}

void read_d3d11_support(const json& object, d3d11_support& d) {
    read(object, "runtime_minor", d.runtime_minor);
    read(object, "driver_concurrent_creates", d.driver_concurrent_creates);
    read(object, "driver_command_lists", d.driver_command_lists);
    read(object, "double_precision_shader_ops", d.double_precision_shader_ops);
    read(object, "compute_on_10_x", d.compute_on_10_x);
    read(object, "d3d9_shadow_support", d.d3d9_shadow_support);
    read(object, "full_non_pow2_textures", d.full_non_pow2_textures);
    read(object, "pixel_shader_min_precision", d.pixel_shader_min_precision);
    read(object, "other_stages_min_precision", d.other_stages_min_precision);
    // "format_support": [[85, 0], ...]
    if (const json* formats = array_at(object, "format_support")) {
        d.format_support.clear();
        for (const auto& entry : *formats) {
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number_unsigned() ||
                !entry[1].is_number_unsigned())
                continue;
            d.format_support.emplace_back(entry[0].get<std::uint32_t>(), entry[1].get<std::uint32_t>());
        }
    }
}

adapter_description read_adapter(const json& object) {
    adapter_description a = default_adapter();
    if (!object.is_object()) return a;
    read(object, "name", a.name);
    read(object, "vendor_id", a.vendor_id);
    read(object, "device_id", a.device_id);
    read(object, "sub_sys_id", a.sub_sys_id);
    read(object, "revision", a.revision);
    read(object, "dedicated_video_memory", a.dedicated_video_memory);
    read(object, "dedicated_system_memory", a.dedicated_system_memory);
    read(object, "shared_system_memory", a.shared_system_memory);
    read_pair(object, "luid", a.luid_low, a.luid_high);
    read(object, "flags", a.flags);
    read(object, "node_count", a.node_count);
    if (const json* f = object_at(object, "features")) {
        read(*f, "max_feature_level", a.features.max_feature_level);
        read(*f, "sampler_feedback", a.features.sampler_feedback);
        read(*f, "device2", a.features.device2);
        read(*f, "resource_binding_tier", a.features.resource_binding_tier);
        read(*f, "tiled_resources_tier", a.features.tiled_resources_tier);
        read(*f, "typed_uav_load_additional_formats", a.features.typed_uav_load_additional_formats);
        read(*f, "cross_node_sharing_tier", a.features.cross_node_sharing_tier);
        read(*f, "tile_based_renderer", a.features.tile_based_renderer);
        read(*f, "uma", a.features.uma);
        read(*f, "wave_lane_count_min", a.features.wave_lane_count_min);
        read(*f, "wave_lane_count_max", a.features.wave_lane_count_max);
        read(*f, "raytracing_tier", a.features.raytracing_tier);
        read(*f, "variable_shading_rate_tier", a.features.variable_shading_rate_tier);
        read(*f, "shading_rate_image_tile_size", a.features.shading_rate_image_tile_size);
        read(*f, "additional_shading_rates", a.features.additional_shading_rates);
        read(*f, "mesh_shader_tier", a.features.mesh_shader_tier);
        read(*f, "sampler_feedback_tier", a.features.sampler_feedback_tier);
        read(*f, "highest_shader_model", a.features.highest_shader_model);
        // "d3d12_format_support": [[format, support1, support2], ...]
        if (const json* formats = array_at(*f, "d3d12_format_support")) {
            a.features.d3d12_format_support.clear();
            for (const auto& entry : *formats) {
                if (!entry.is_array() || entry.size() != 3) continue;
                if (!entry[0].is_number_unsigned() || !entry[1].is_number_unsigned() ||
                    !entry[2].is_number_unsigned())
                    continue;
                a.features.d3d12_format_support.push_back(
                    {entry[0].get<std::uint32_t>(), entry[1].get<std::uint32_t>(), entry[2].get<std::uint32_t>()});
            }
        }
        if (const json* d = object_at(*f, "d3d11")) read_d3d11_support(*d, a.features.d3d11);
    }
    if (const json* outputs = array_at(object, "outputs")) {
        a.outputs.clear();
        for (const auto& o : *outputs) a.outputs.push_back(read_output(o));
    }
    return a;
}

}  // namespace

std::vector<display_mode_description> default_display_modes() {
    std::vector<display_mode_description> modes;
    for (std::uint32_t format : {28u, 87u}) {  // R8G8B8A8_UNORM, B8G8R8A8_UNORM
        for (auto [w, h] : {std::pair{1280u, 720u}, {1600u, 900u}, {1920u, 1080u}}) {
            display_mode_description m;
            m.width = w;
            m.height = h;
            m.format = format;
            modes.push_back(m);
        }
    }
    return modes;
}

output_description default_output() {
    output_description o;
    o.modes = default_display_modes();
    return o;
}

adapter_description default_adapter() {
    adapter_description a;
    a.outputs.push_back(default_output());
    return a;
}

adapter_description default_warp_adapter() {
    adapter_description a;
    a.name = "Software Rasterizer Adapter";
    a.vendor_id = 0;
    a.device_id = 0;
    a.dedicated_video_memory = 0;
    a.flags = 2;  // DXGI_ADAPTER_FLAG_SOFTWARE
    a.luid_low = 0xFFFF;
    return a;
}

machine_description load_machine_description(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open machine description " + file.string());
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return parse_machine_description(text, file.string());
}

machine_description parse_machine_description(const std::string& text, const std::string& source) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error("cannot parse machine description " + source + ": " + e.what());
    }
    machine_description d;
    if (!doc.is_object()) throw std::runtime_error("machine description " + source + " is not an object");
    if (auto it = doc.find("sysfs_root"); it != doc.end() && it->is_string())
        d.sysfs_root = it->get<std::string>();
    read(doc, "computer_name", d.computer_name);
    if (const json* adapters = array_at(doc, "adapters")) {
        d.adapters.clear();
        for (const auto& a : *adapters) d.adapters.push_back(read_adapter(a));
    }
    read(doc, "dxgi_factory_version", d.dxgi_factory_version);
    read(doc, "tearing_support", d.tearing_support);
    read(doc, "d3d12_timestamp_frequency", d.d3d12_timestamp_frequency);
    read(doc, "d3d9_runtime", d.d3d9_runtime);
    if (const json* orders = object_at(doc, "gpu_preference_order")) {
        read_indices(*orders, "high_performance", d.high_performance_order);
        read_indices(*orders, "minimum_power", d.minimum_power_order);
    }
    return d;
}

machine_description& machine() {
    static machine_description description = initial_description();
    return description;
}

void reset_machine() { machine() = initial_description(); }

scoped_machine::scoped_machine(machine_description description) : saved_(machine()) {
    machine() = std::move(description);
}

scoped_machine::~scoped_machine() { machine() = std::move(saved_); }

}  // namespace platform
