// The upscaler runtime stand-in: one process-wide runtime with one
// parameter block, features counted by handle, and evaluations that run as
// recorded work of their command list.
#include "platform/ngx/ngx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

struct NVSDK_NGX_Parameter {
    using value = std::variant<std::uint32_t, std::int32_t, float, ID3D12Resource*, void*>;
    std::map<std::string, value> values;
};

namespace platform::ngx {
namespace {

struct runtime_state {
    std::mutex mutex;
    bool initialised = false;
    NVSDK_NGX_Parameter parameters;
    std::map<std::uint32_t, std::unique_ptr<NVSDK_NGX_Handle>> features;
    std::uint32_t next_handle = 1;
    std::vector<std::vector<std::string>> evaluations;
};

runtime_state& state() {
    static runtime_state s;
    return s;
}

runtime_description load_default() {
    const char* file = std::getenv("PLATFORM_MACHINE");
    if (!file || !*file) return {};
    std::ifstream in(file);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parse_runtime_description(text.str());
    } catch (const std::exception&) {
        // The machine description reports its own parse errors.
        return {};
    }
}

void reset_state() {
    runtime_state& s = state();
    std::lock_guard lock(s.mutex);
    s.initialised = false;
    s.parameters.values.clear();
    s.features.clear();
    s.next_handle = 1;
    s.evaluations.clear();
}

std::optional<NVSDK_NGX_Result> fault(const char* call) {
    if (auto f = platform::take_fault(call)) return static_cast<NVSDK_NGX_Result>(*f);
    return std::nullopt;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

void trace(const std::string& text) { platform::d3d12::trace_call(text); }

std::string value_text(const NVSDK_NGX_Parameter::value& v) {
    if (auto* u = std::get_if<std::uint32_t>(&v)) return std::to_string(*u);
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        std::ostringstream out;
        out << *f;
        return out.str();
    }
    if (auto* r = std::get_if<ID3D12Resource*>(&v)) return platform::d3d12::pointer_text(*r);
    return platform::d3d12::pointer_text(std::get<void*>(v));
}

template <class T>
NVSDK_NGX_Result get(NVSDK_NGX_Parameter* parameters, const char* name, T* out) {
    if (!parameters || !name || !out) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    const auto found = parameters->values.find(name);
    if (found == parameters->values.end()) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    if (auto* exact = std::get_if<T>(&found->second)) {
        *out = *exact;
        return NVSDK_NGX_Result_Success;
    }
    // Numbers convert as the runtime's accessors convert them.
    if constexpr (std::is_arithmetic_v<T>) {
        if (auto* u = std::get_if<std::uint32_t>(&found->second)) *out = static_cast<T>(*u);
        else if (auto* i = std::get_if<std::int32_t>(&found->second)) *out = static_cast<T>(*i);
        else if (auto* f = std::get_if<float>(&found->second)) *out = static_cast<T>(*f);
        else return NVSDK_NGX_Result_FAIL_InvalidParameter;
        return NVSDK_NGX_Result_Success;
    }
    return NVSDK_NGX_Result_FAIL_InvalidParameter;
}

template <class T>
std::optional<T> number(NVSDK_NGX_Parameter& parameters, const char* name) {
    T value{};
    if (get(&parameters, name, &value) != NVSDK_NGX_Result_Success) return std::nullopt;
    return value;
}

float quality_scale(std::int32_t mode) {
    switch (mode) {
    case 0: return 0.5f;
    case 1: return 0.58f;
    case 3: return 1.0f / 3.0f;
    case 5: return 1.0f;
    default: return 2.0f / 3.0f;
    }
}

NVSDK_NGX_Result optimal_settings_callback(NVSDK_NGX_Parameter* parameters) {
    const std::optional<optimal_settings> settings = runtime().optimal;
    trace("NGX_DLSS_GetOptimalSettingsCallback()");
    if (!settings || !parameters) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    if (NVSDK_NGX_FAILED(settings->result)) return settings->result;
    const std::uint32_t width = number<std::uint32_t>(*parameters, "Width").value_or(0);
    const std::uint32_t height = number<std::uint32_t>(*parameters, "Height").value_or(0);
    const float scale = quality_scale(number<std::int32_t>(*parameters, "PerfQualityValue").value_or(2));
    std::uint32_t render_width = settings->render_width, render_height = settings->render_height;
    if (settings->scale_by_quality) {
        render_width = static_cast<std::uint32_t>(std::lround(width * scale));
        render_height = static_cast<std::uint32_t>(std::lround(height * scale));
    }
    NVSDK_NGX_Parameter_SetUI(parameters, "OutWidth", render_width);
    NVSDK_NGX_Parameter_SetUI(parameters, "OutHeight", render_height);
    NVSDK_NGX_Parameter_SetUI(parameters, "DLSS.Get.Dynamic.Max.Render.Width", width);
    NVSDK_NGX_Parameter_SetUI(parameters, "DLSS.Get.Dynamic.Max.Render.Height", height);
    NVSDK_NGX_Parameter_SetUI(parameters, "DLSS.Get.Dynamic.Min.Render.Width", width / 3);
    NVSDK_NGX_Parameter_SetUI(parameters, "DLSS.Get.Dynamic.Min.Render.Height", height / 3);
    NVSDK_NGX_Parameter_SetF(parameters, "Sharpness", settings->sharpness);
    return settings->result;
}

// Texel channels of the formats the upscale filters: 8-bit unsigned
// normalised channels and 32-bit floats; other formats take the nearest
// texel.
enum class channel_kind { unorm8, float32, other };

channel_kind kind_of(DXGI_FORMAT format) {
    switch (static_cast<int>(format)) {
    case 27: case 28: case 29: case 30: case 31: case 32:  // R8G8B8A8
    case 87: case 88: case 90: case 91: case 93:           // B8G8R8A8 / X8
    case 61: case 62: case 63: case 64:                    // R8
    case 48: case 49: case 50: case 51:                    // R8G8
        return channel_kind::unorm8;
    case 2: case 16: case 41:  // R32G32B32A32, R32G32, R32 floats
        return channel_kind::float32;
    default:
        return channel_kind::other;
    }
}

// Output texel (x, y) from the colour texture, filtered bilinearly between
// the four source texels around the output texel's centre.
void upscale(ID3D12Resource* colour, ID3D12Resource* output) {
    auto* from = platform::d3d12::resource_bytes(colour);
    auto* to = platform::d3d12::resource_bytes(output);
    if (!from || !to) return;
    const D3D12_RESOURCE_DESC source = colour->GetDesc();
    const D3D12_RESOURCE_DESC target = output->GetDesc();
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT source_layout{}, target_layout{};
    UINT rows = 0;
    UINT64 row_size = 0;
    if (!platform::d3d12::subresource_footprint(source, 0, &source_layout, &rows, &row_size) ||
        !platform::d3d12::subresource_footprint(target, 0, &target_layout, &rows, &row_size))
        return;
    const UINT texel = platform::dxgi::layout_of(source.Format).block_bytes;
    if (texel == 0 || texel != platform::dxgi::layout_of(target.Format).block_bytes) return;
    const channel_kind kind = kind_of(source.Format) == kind_of(target.Format) ? kind_of(source.Format)
                                                                               : channel_kind::other;
    const std::uint64_t sw = source.Width, sh = source.Height, tw = target.Width, th = target.Height;
    const auto at = [&](std::uint64_t x, std::uint64_t y) {
        return from + source_layout.Offset + y * source_layout.Footprint.RowPitch + x * texel;
    };
    for (std::uint64_t y = 0; y < th; ++y) {
        const double fy = std::clamp((y + 0.5) * sh / th - 0.5, 0.0, static_cast<double>(sh - 1));
        const std::uint64_t y0 = static_cast<std::uint64_t>(fy), y1 = std::min(y0 + 1, sh - 1);
        const double wy = fy - y0;
        for (std::uint64_t x = 0; x < tw; ++x) {
            std::byte* dst = to + target_layout.Offset + y * target_layout.Footprint.RowPitch + x * texel;
            const double fx = std::clamp((x + 0.5) * sw / tw - 0.5, 0.0, static_cast<double>(sw - 1));
            const std::uint64_t x0 = static_cast<std::uint64_t>(fx), x1 = std::min(x0 + 1, sw - 1);
            const double wx = fx - x0;
            const std::byte* s[4] = {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
            const double w[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
            if (kind == channel_kind::unorm8) {
                for (UINT c = 0; c < texel; ++c) {
                    double v = 0;
                    for (int k = 0; k < 4; ++k) v += w[k] * std::to_integer<int>(s[k][c]);
                    dst[c] = static_cast<std::byte>(std::lround(std::clamp(v, 0.0, 255.0)));
                }
            } else if (kind == channel_kind::float32) {
                for (UINT c = 0; c < texel / 4; ++c) {
                    double v = 0;
                    for (int k = 0; k < 4; ++k) {
                        float f;
                        std::memcpy(&f, s[k] + 4 * c, 4);
                        v += w[k] * f;
                    }
                    const float f = static_cast<float>(v);
                    std::memcpy(dst + 4 * c, &f, 4);
                }
            } else {
                std::memcpy(dst, at(static_cast<std::uint64_t>(fx + 0.5), static_cast<std::uint64_t>(fy + 0.5)),
                            texel);
            }
        }
    }
}

}  // namespace

runtime_description& runtime() {
    static runtime_description description = load_default();
    return description;
}

runtime_description parse_runtime_description(const std::string& json_text) {
    runtime_description d;
    const nlohmann::json document = nlohmann::json::parse(json_text);
    if (!document.is_object() || !document.contains("ngx")) return d;
    const nlohmann::json& n = document.at("ngx");
    d.present = n.value("present", d.present);
    d.needs_updated_driver = n.value("needs_updated_driver", d.needs_updated_driver);
    d.min_driver_version_major = n.value("min_driver_version_major", d.min_driver_version_major);
    d.min_driver_version_minor = n.value("min_driver_version_minor", d.min_driver_version_minor);
    d.driver_values_readable = n.value("driver_values_readable", d.driver_values_readable);
    d.super_sampling_available = n.value("super_sampling_available", d.super_sampling_available);
    d.scratch_size = n.value("scratch_size", d.scratch_size);
    if (n.contains("optimal")) {
        const nlohmann::json& o = n.at("optimal");
        if (o.is_null()) {
            d.optimal.reset();
        } else {
            optimal_settings s;
            s.result = o.value("result", s.result);
            s.render_width = o.value("render_width", s.render_width);
            s.render_height = o.value("render_height", s.render_height);
            s.scale_by_quality = o.value("scale_by_quality", s.scale_by_quality);
            s.sharpness = o.value("sharpness", s.sharpness);
            d.optimal = s;
        }
    }
    return d;
}

scoped_runtime::scoped_runtime(runtime_description description) : saved_(runtime()) {
    reset_state();
    runtime() = std::move(description);
}

scoped_runtime::~scoped_runtime() {
    runtime() = saved_;
    reset_state();
}

bool initialised() {
    std::lock_guard lock(state().mutex);
    return state().initialised;
}

std::size_t live_features() {
    std::lock_guard lock(state().mutex);
    return state().features.size();
}

std::optional<std::uint32_t> parameter_ui(const std::string& name) {
    std::lock_guard lock(state().mutex);
    return number<std::uint32_t>(state().parameters, name.c_str());
}
std::optional<std::int32_t> parameter_i(const std::string& name) {
    std::lock_guard lock(state().mutex);
    return number<std::int32_t>(state().parameters, name.c_str());
}
std::optional<float> parameter_f(const std::string& name) {
    std::lock_guard lock(state().mutex);
    return number<float>(state().parameters, name.c_str());
}

std::vector<std::vector<std::string>> evaluations() {
    std::lock_guard lock(state().mutex);
    return state().evaluations;
}

}  // namespace platform::ngx

using platform::ngx::fault;
using platform::ngx::state;
using platform::ngx::trace;

NVSDK_NGX_Result NVSDK_NGX_D3D12_Init(unsigned long long application_id, const wchar_t* application_data_path,
                                      ID3D12Device* device, const NVSDK_NGX_FeatureCommonInfo*,
                                      std::uint32_t sdk_version) {
    std::string path;
    for (const wchar_t* c = application_data_path; c && *c; ++c) path += static_cast<char>(*c);
    trace("NVSDK_NGX_D3D12_Init(" + std::to_string(application_id) + ", " + path + ", " +
          platform::d3d12::pointer_text(device) + ", " + platform::ngx::hex(sdk_version) + ")");
    if (auto f = fault("NVSDK_NGX_D3D12_Init")) return *f;
    if (!platform::ngx::runtime().present) return NVSDK_NGX_Result_FAIL_FeatureNotSupported;
    if (!device) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    std::lock_guard lock(state().mutex);
    state().initialised = true;
    return NVSDK_NGX_Result_Success;
}

NVSDK_NGX_Result NVSDK_NGX_D3D12_GetParameters(NVSDK_NGX_Parameter** parameters) {
    trace("NVSDK_NGX_D3D12_GetParameters()");
    if (auto f = fault("NVSDK_NGX_D3D12_GetParameters")) return *f;
    if (!parameters) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    std::lock_guard lock(state().mutex);
    if (!state().initialised) return NVSDK_NGX_Result_FAIL_NotInitialized;
    const platform::ngx::runtime_description& d = platform::ngx::runtime();
    auto& values = state().parameters.values;
    if (d.driver_values_readable) {
        values["SuperSampling.NeedsUpdatedDriver"] = d.needs_updated_driver;
        values["SuperSampling.MinDriverVersionMajor"] = d.min_driver_version_major;
        values["SuperSampling.MinDriverVersionMinor"] = d.min_driver_version_minor;
    }
    values["SuperSampling.Available"] = d.super_sampling_available;
    values["DLSSOptimalSettingsCallback"] =
        d.optimal ? reinterpret_cast<void*>(&platform::ngx::optimal_settings_callback) : static_cast<void*>(nullptr);
    *parameters = &state().parameters;
    return NVSDK_NGX_Result_Success;
}

NVSDK_NGX_Result NVSDK_NGX_D3D12_GetScratchBufferSize(NVSDK_NGX_Feature feature, const NVSDK_NGX_Parameter*,
                                                      std::size_t* size) {
    trace("NVSDK_NGX_D3D12_GetScratchBufferSize(" + std::to_string(feature) + ")");
    if (auto f = fault("NVSDK_NGX_D3D12_GetScratchBufferSize")) return *f;
    if (!size || feature != NVSDK_NGX_Feature_SuperSampling) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    *size = static_cast<std::size_t>(platform::ngx::runtime().scratch_size);
    return NVSDK_NGX_Result_Success;
}

NVSDK_NGX_Result NVSDK_NGX_D3D12_CreateFeature(ID3D12GraphicsCommandList* list, NVSDK_NGX_Feature feature,
                                               NVSDK_NGX_Parameter* parameters, NVSDK_NGX_Handle** handle) {
    std::string masks;
    if (parameters) {
        masks = ", CreationNodeMask=" +
                std::to_string(platform::ngx::number<std::int32_t>(*parameters, "CreationNodeMask").value_or(-1)) +
                ", VisibilityNodeMask=" +
                std::to_string(platform::ngx::number<std::int32_t>(*parameters, "VisibilityNodeMask").value_or(-1));
    }
    trace("NVSDK_NGX_D3D12_CreateFeature(" + platform::d3d12::pointer_text(list) + ", " + std::to_string(feature) +
          masks + ")");
    if (auto f = fault("NVSDK_NGX_D3D12_CreateFeature")) return *f;
    if (!list || !parameters || !handle || feature != NVSDK_NGX_Feature_SuperSampling)
        return NVSDK_NGX_Result_FAIL_InvalidParameter;
    std::lock_guard lock(state().mutex);
    if (!state().initialised) return NVSDK_NGX_Result_FAIL_NotInitialized;
    auto created = std::make_unique<NVSDK_NGX_Handle>();
    created->id = state().next_handle++;
    *handle = created.get();
    state().features[created->id] = std::move(created);
    return NVSDK_NGX_Result_Success;
}

NVSDK_NGX_Result NVSDK_NGX_D3D12_EvaluateFeature_C(ID3D12GraphicsCommandList* list, const NVSDK_NGX_Handle* handle,
                                                   const NVSDK_NGX_Parameter* parameters,
                                                   PFN_NVSDK_NGX_ProgressCallback_C) {
    if (auto f = fault("NVSDK_NGX_D3D12_EvaluateFeature_C")) {
        trace("NVSDK_NGX_D3D12_EvaluateFeature_C(" + std::to_string(handle ? handle->id : 0) + ")");
        return *f;
    }
    if (!list || !handle || !parameters) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    std::vector<std::string> given;
    ID3D12Resource* colour = nullptr;
    ID3D12Resource* output = nullptr;
    {
        std::lock_guard lock(state().mutex);
        if (!state().features.count(handle->id)) return NVSDK_NGX_Result_FAIL_InvalidParameter;
        for (const auto& [name, value] : parameters->values) given.push_back(name + "=" + platform::ngx::value_text(value));
        state().evaluations.push_back(given);
        if (auto it = parameters->values.find("Color"); it != parameters->values.end())
            if (auto* r = std::get_if<ID3D12Resource*>(&it->second)) colour = *r;
        if (auto it = parameters->values.find("Output"); it != parameters->values.end())
            if (auto* r = std::get_if<ID3D12Resource*>(&it->second)) output = *r;
    }
    if (!colour || !output) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    const bool recorded = platform::d3d12::record_external_command(
        list,
        "NVSDK_NGX_D3D12_EvaluateFeature_C(" + std::to_string(handle->id) + ", " +
            platform::d3d12::pointer_text(colour) + ", " + platform::d3d12::pointer_text(output) + ")",
        [colour, output] { platform::ngx::upscale(colour, output); });
    return recorded ? NVSDK_NGX_Result_Success : NVSDK_NGX_Result_FAIL_InvalidParameter;
}

NVSDK_NGX_Result NVSDK_NGX_D3D12_ReleaseFeature(NVSDK_NGX_Handle* handle) {
    trace("NVSDK_NGX_D3D12_ReleaseFeature(" + std::to_string(handle ? handle->id : 0) + ")");
    if (auto f = fault("NVSDK_NGX_D3D12_ReleaseFeature")) return *f;
    if (!handle) return NVSDK_NGX_Result_FAIL_InvalidParameter;
    std::lock_guard lock(state().mutex);
    return state().features.erase(handle->id) ? NVSDK_NGX_Result_Success : NVSDK_NGX_Result_FAIL_InvalidParameter;
}

NVSDK_NGX_Result NVSDK_NGX_D3D12_Shutdown() {
    trace("NVSDK_NGX_D3D12_Shutdown()");
    if (auto f = fault("NVSDK_NGX_D3D12_Shutdown")) return *f;
    std::lock_guard lock(state().mutex);
    state().initialised = false;
    state().parameters.values.clear();
    return NVSDK_NGX_Result_Success;
}

void NVSDK_NGX_Parameter_SetUI(NVSDK_NGX_Parameter* parameters, const char* name, unsigned int value) {
    if (parameters && name) parameters->values[name] = static_cast<std::uint32_t>(value);
}
void NVSDK_NGX_Parameter_SetI(NVSDK_NGX_Parameter* parameters, const char* name, int value) {
    if (parameters && name) parameters->values[name] = static_cast<std::int32_t>(value);
}
void NVSDK_NGX_Parameter_SetF(NVSDK_NGX_Parameter* parameters, const char* name, float value) {
    if (parameters && name) parameters->values[name] = value;
}
void NVSDK_NGX_Parameter_SetD3d12Resource(NVSDK_NGX_Parameter* parameters, const char* name, ID3D12Resource* value) {
    if (parameters && name) parameters->values[name] = value;
}
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetUI(NVSDK_NGX_Parameter* parameters, const char* name, unsigned int* value) {
    std::uint32_t v = 0;
    const NVSDK_NGX_Result r = platform::ngx::get(parameters, name, &v);
    if (r == NVSDK_NGX_Result_Success) *value = v;
    return r;
}
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetI(NVSDK_NGX_Parameter* parameters, const char* name, int* value) {
    std::int32_t v = 0;
    const NVSDK_NGX_Result r = platform::ngx::get(parameters, name, &v);
    if (r == NVSDK_NGX_Result_Success) *value = v;
    return r;
}
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetF(NVSDK_NGX_Parameter* parameters, const char* name, float* value) {
    return platform::ngx::get(parameters, name, value);
}
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetVoidPointer(NVSDK_NGX_Parameter* parameters, const char* name, void** value) {
    return platform::ngx::get(parameters, name, value);
}
