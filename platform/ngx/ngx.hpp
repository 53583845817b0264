#pragma once
// The upscaler runtime's calls as the DLSS service makes them, on the
// stand-in: headless and deterministic. By default the runtime is absent
// and initialisation fails with a 0xBAD... result; `runtime()` describes a
// machine that has it (driver values, availability, the optimal-settings
// callback) and `platform::inject_fault` with a call's name makes one call
// fail with the given result. Every call goes to the Direct3D 12 call
// trace with its main arguments.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"

using NVSDK_NGX_Result = std::uint32_t;
constexpr NVSDK_NGX_Result NVSDK_NGX_Result_Success = 1;
// Failures carry 0xBAD in their upper twelve bits.
constexpr NVSDK_NGX_Result NVSDK_NGX_Result_Fail = 0xBAD00000u;
constexpr NVSDK_NGX_Result NVSDK_NGX_Result_FAIL_FeatureNotSupported = 0xBAD00001u;
constexpr NVSDK_NGX_Result NVSDK_NGX_Result_FAIL_InvalidParameter = 0xBAD00005u;
constexpr NVSDK_NGX_Result NVSDK_NGX_Result_FAIL_NotInitialized = 0xBAD00009u;
inline bool NVSDK_NGX_FAILED(NVSDK_NGX_Result result) { return (result & 0xFFF00000u) == 0xBAD00000u; }

enum NVSDK_NGX_Feature : std::int32_t { NVSDK_NGX_Feature_SuperSampling = 1 };

struct NVSDK_NGX_Handle {
    std::uint32_t id = 0;
};
struct NVSDK_NGX_Parameter;
struct NVSDK_NGX_FeatureCommonInfo;

// The runtime's progress callback of an evaluation (none is ever passed).
using PFN_NVSDK_NGX_ProgressCallback_C = void (*)(float progress, bool* should_cancel);
// The optimal-settings function the parameter block hands out.
using PFN_NVSDK_NGX_DLSS_GetOptimalSettingsCallback = NVSDK_NGX_Result (*)(NVSDK_NGX_Parameter* parameters);

NVSDK_NGX_Result NVSDK_NGX_D3D12_Init(unsigned long long application_id, const wchar_t* application_data_path,
                                      ID3D12Device* device, const NVSDK_NGX_FeatureCommonInfo* feature_info,
                                      std::uint32_t sdk_version);
NVSDK_NGX_Result NVSDK_NGX_D3D12_GetParameters(NVSDK_NGX_Parameter** parameters);
NVSDK_NGX_Result NVSDK_NGX_D3D12_GetScratchBufferSize(NVSDK_NGX_Feature feature,
                                                      const NVSDK_NGX_Parameter* parameters, std::size_t* size);
NVSDK_NGX_Result NVSDK_NGX_D3D12_CreateFeature(ID3D12GraphicsCommandList* list, NVSDK_NGX_Feature feature,
                                               NVSDK_NGX_Parameter* parameters, NVSDK_NGX_Handle** handle);
NVSDK_NGX_Result NVSDK_NGX_D3D12_EvaluateFeature_C(ID3D12GraphicsCommandList* list, const NVSDK_NGX_Handle* handle,
                                                   const NVSDK_NGX_Parameter* parameters,
                                                   PFN_NVSDK_NGX_ProgressCallback_C callback);
NVSDK_NGX_Result NVSDK_NGX_D3D12_ReleaseFeature(NVSDK_NGX_Handle* handle);
NVSDK_NGX_Result NVSDK_NGX_D3D12_Shutdown();

void NVSDK_NGX_Parameter_SetUI(NVSDK_NGX_Parameter* parameters, const char* name, unsigned int value);
void NVSDK_NGX_Parameter_SetI(NVSDK_NGX_Parameter* parameters, const char* name, int value);
void NVSDK_NGX_Parameter_SetF(NVSDK_NGX_Parameter* parameters, const char* name, float value);
void NVSDK_NGX_Parameter_SetD3d12Resource(NVSDK_NGX_Parameter* parameters, const char* name,
                                          ID3D12Resource* value);
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetUI(NVSDK_NGX_Parameter* parameters, const char* name, unsigned int* value);
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetI(NVSDK_NGX_Parameter* parameters, const char* name, int* value);
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetF(NVSDK_NGX_Parameter* parameters, const char* name, float* value);
NVSDK_NGX_Result NVSDK_NGX_Parameter_GetVoidPointer(NVSDK_NGX_Parameter* parameters, const char* name,
                                                    void** value);

namespace platform::ngx {

// What the optimal-settings callback answers.
struct optimal_settings {
    NVSDK_NGX_Result result = NVSDK_NGX_Result_Success;
    // The render size it proposes, or with `scale_by_quality` the output
    // size scaled by the quality mode (0 performance 1/2, 1 balanced 0.58,
    // 2 quality 2/3, 3 ultra performance 1/3, 5 DLAA 1).
    std::uint32_t render_width = 0;
    std::uint32_t render_height = 0;
    bool scale_by_quality = true;
    float sharpness = 0.0f;
};

// The runtime the display driver brings.
struct runtime_description {
    bool present = false;
    // "SuperSampling.NeedsUpdatedDriver" and the minimum driver version;
    // when the values are not readable their reads fail.
    std::uint32_t needs_updated_driver = 0;
    std::int32_t min_driver_version_major = 0;
    std::int32_t min_driver_version_minor = 0;
    bool driver_values_readable = true;
    // "SuperSampling.Available".
    std::uint32_t super_sampling_available = 1;
    // Scratch bytes a feature asks for.
    std::uint64_t scratch_size = 0;
    // The callback; none: the parameter block hands out a null pointer.
    std::optional<optimal_settings> optimal = optimal_settings{};
};

// The process-wide description: absent, unless the JSON file named by
// PLATFORM_MACHINE has an "ngx" object, e.g. { "ngx": { "present": true,
// "needs_updated_driver": 0, "super_sampling_available": 1,
// "scratch_size": 65536, "optimal": { "scale_by_quality": false,
// "render_width": 1280, "render_height": 720, "sharpness": 0.5 } } } ("optimal": null: no
// callback).
runtime_description& runtime();
runtime_description parse_runtime_description(const std::string& json_text);

// Replaces the description for one test scope and forgets the runtime's
// state (parameters, features) at both ends.
class scoped_runtime {
public:
    explicit scoped_runtime(runtime_description description);
    scoped_runtime(const scoped_runtime&) = delete;
    scoped_runtime& operator=(const scoped_runtime&) = delete;
    ~scoped_runtime();

private:
    runtime_description saved_;
};

// What a test reads back.
bool initialised();
std::size_t live_features();
// The value last set under a name in the runtime's parameter block, if any.
std::optional<std::uint32_t> parameter_ui(const std::string& name);
std::optional<std::int32_t> parameter_i(const std::string& name);
std::optional<float> parameter_f(const std::string& name);
// Per evaluation, in call order: the parameters it was given as
// "name=value" texts (resources as pointer text or "null").
std::vector<std::vector<std::string>> evaluations();

}  // namespace platform::ngx
