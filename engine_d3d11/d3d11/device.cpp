#include "engine_d3d11/d3d11/device.hpp"

#include <string>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"

namespace zel::inline d3d11 {

struct device::pimpl {
    std::unique_ptr<detail::basic_device_child_collection> children;
    std::shared_ptr<immediate_device_context> immediate;
    zel::com_ptr<ID3D11Device> native;
    zel::com_ptr<ID3D11Device1> native1;
    zel::com_ptr<ID3D11DeviceContext> native_context;
    zel::com_ptr<ID3D11DeviceContext1> native_context1;
    std::unique_ptr<d3d11::feature_level> level;
    std::unique_ptr<zel::logging::log_registry*> log;
    std::unique_ptr<device_resources> resources;

    void initialize(device& owner, const device_creation_parameters& parameters);

    ~pimpl() {
        resources.reset();
        immediate.reset();
        children.reset();
        log.reset();
        level.reset();
        native_context1.reset();
        native_context.reset();
        native1.reset();
        native.reset();
    }
};

namespace {

// The result of every capability query, and its record.
struct capabilities {
    HRESULT threading_result = E_FAIL;
    D3D11_FEATURE_DATA_THREADING threading{};
    HRESULT doubles_result = E_FAIL;
    D3D11_FEATURE_DATA_DOUBLES doubles{};
    HRESULT d3d10_x_result = E_FAIL;
    D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS d3d10_x{};
    HRESULT options_result = E_FAIL;
    D3D11_FEATURE_DATA_D3D11_OPTIONS options{};
    HRESULT architecture_result = E_FAIL;
    D3D11_FEATURE_DATA_ARCHITECTURE_INFO architecture{};
    HRESULT d3d9_result = E_FAIL;
    D3D11_FEATURE_DATA_D3D9_OPTIONS d3d9{};
    HRESULT shadow_result = E_FAIL;
    D3D11_FEATURE_DATA_D3D9_SHADOW_SUPPORT shadow{};
    HRESULT min_precision_result = E_FAIL;
    D3D11_FEATURE_DATA_SHADER_MIN_PRECISION_SUPPORT min_precision{};
};

template <class Record>
HRESULT query(ID3D11Device* device, D3D11_FEATURE feature, Record& record) {
    record = Record{};
    const HRESULT hr = device->CheckFeatureSupport(feature, &record, sizeof record);
    // A failing query counts as all zero.
    if (FAILED(hr)) record = Record{};
    return hr;
}

capabilities probe(ID3D11Device* device) {
    capabilities c;
    c.threading_result = query(device, D3D11_FEATURE_THREADING, c.threading);
    c.doubles_result = query(device, D3D11_FEATURE_DOUBLES, c.doubles);
    c.d3d10_x_result = query(device, D3D11_FEATURE_D3D10_X_HARDWARE_OPTIONS, c.d3d10_x);
    c.options_result = query(device, D3D11_FEATURE_D3D11_OPTIONS, c.options);
    c.architecture_result = query(device, D3D11_FEATURE_ARCHITECTURE_INFO, c.architecture);
    c.d3d9_result = query(device, D3D11_FEATURE_D3D9_OPTIONS, c.d3d9);
    c.shadow_result = query(device, D3D11_FEATURE_D3D9_SHADOW_SUPPORT, c.shadow);
    c.min_precision_result = query(device, D3D11_FEATURE_SHADER_MIN_PRECISION_SUPPORT, c.min_precision);
    return c;
}

bool format_has(ID3D11Device* device, DXGI_FORMAT format, UINT bits) {
    UINT support = 0;
    return SUCCEEDED(device->CheckFormatSupport(format, &support)) && (support & bits) == bits;
}

device_feature_support support_of(ID3D11Device* device, D3D_FEATURE_LEVEL level, const capabilities& c,
                                  const device_creation_parameters& parameters) {
    device_feature_support s;
    s.hardware_pcf_shadows =
        parameters.hardware_pcf &&
        (level >= D3D_FEATURE_LEVEL_10_0 ||
         (c.shadow_result == S_OK && c.shadow.SupportsDepthAsTextureWithLessEqualComparisonFilter == 1));
    // The probe stops at the first format that lacks vertex-buffer support.
    s.half_float_vertex_data =
        format_has(device, DXGI_FORMAT_R16G16B16A16_FLOAT, D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER) &&
        format_has(device, DXGI_FORMAT_R16G16_FLOAT, D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER);
    s.rgb565_textures = format_has(device, DXGI_FORMAT_B5G6R5_UNORM, D3D11_FORMAT_SUPPORT_TEXTURE2D);
    s.tile_based_deferred_renderer = c.architecture_result == S_OK && c.architecture.TileBasedDeferredRenderer != 0;
    if (parameters.min_precision == -1) {
        s.min_precision_shaders = c.min_precision_result == S_OK &&
                                  (c.min_precision.PixelShaderMinPrecision & D3D11_SHADER_MIN_PRECISION_10_BIT) &&
                                  level <= D3D_FEATURE_LEVEL_9_3;
    } else {
        s.min_precision_shaders = parameters.min_precision != 0;
    }
    return s;
}

std::string flag(BOOL value) { return std::to_string(value); }

void log_capabilities(D3D_DRIVER_TYPE driver_type, const d3d11::feature_level& level, const capabilities& c) {
    using zel::logging::log;
    const auto native = static_cast<std::uint32_t>(level.native());
    log("Driver type: " + std::to_string(static_cast<int>(driver_type)));
    log("Feature Level: " + std::to_string(native >> 12) + "." + std::to_string((native >> 8) & 7));
    if (FAILED(c.threading_result)) {
        log("THREADING not supported.");
    } else {
        log("THREADING.DriverConcurrentCreates: " + flag(c.threading.DriverConcurrentCreates));
        log("THREADING.DriverCommandLists: " + flag(c.threading.DriverCommandLists));
    }
    if (FAILED(c.doubles_result)) log("DOUBLES not supported.");
    else log("DOUBLES.DoublePrecisionFloatShaderOps: " + flag(c.doubles.DoublePrecisionFloatShaderOps));
    if (FAILED(c.d3d10_x_result)) {
        log("D3D10_X_HARDWARE_OPTIONS not supported.");
    } else {
        log("D3D10_X_HARDWARE_OPTIONS.ComputeShaders_Plus_RawAndStructuredBuffers_Via_Shader_4_x: " +
            flag(c.d3d10_x.ComputeShaders_Plus_RawAndStructuredBuffers_Via_Shader_4_x));
    }
    if (FAILED(c.options_result)) {
        log("D3D11_OPTIONS not supported.");
    } else {
        const auto& o = c.options;
        const std::pair<const char*, BOOL> options[] = {
            {"OutputMergerLogicOp", o.OutputMergerLogicOp},
            {"UAVOnlyRenderingForcedSampleCount", o.UAVOnlyRenderingForcedSampleCount},
            {"DiscardAPIsSeenByDriver", o.DiscardAPIsSeenByDriver},
            {"FlagsForUpdateAndCopySeenByDriver", o.FlagsForUpdateAndCopySeenByDriver},
            {"ClearView", o.ClearView},
            {"CopyWithOverlap", o.CopyWithOverlap},
            {"ConstantBufferPartialUpdate", o.ConstantBufferPartialUpdate},
            {"ConstantBufferOffsetting", o.ConstantBufferOffsetting},
            {"MapNoOverwriteOnDynamicConstantBuffer", o.MapNoOverwriteOnDynamicConstantBuffer},
            {"MapNoOverwriteOnDynamicBufferSRV", o.MapNoOverwriteOnDynamicBufferSRV},
            {"MultisampleRTVWithForcedSampleCountOne", o.MultisampleRTVWithForcedSampleCountOne},
            {"SAD4ShaderInstructions", o.SAD4ShaderInstructions},
            {"ExtendedDoublesShaderInstructions", o.ExtendedDoublesShaderInstructions},
            {"ExtendedResourceSharing", o.ExtendedResourceSharing},
        };
        for (const auto& [name, value] : options) log(std::string("D3D11_OPTIONS.") + name + ": " + flag(value));
    }
    if (FAILED(c.architecture_result)) log("ARCHITECTURE_INFO not supported.");
    else log("ARCHITECTURE_INFO.TileBasedDeferredRenderer: " + flag(c.architecture.TileBasedDeferredRenderer));
    if (FAILED(c.d3d9_result)) log("D3D9_OPTIONS not supported.");
    else log("D3D9_OPTIONS.FullNonPow2TextureSupport: " + flag(c.d3d9.FullNonPow2TextureSupport));
    if (FAILED(c.shadow_result)) {
        log("D3D9_SHADOW_SUPPORT not supported.");
    } else {
        log("D3D9_SHADOW_SUPPORT.SupportsDepthAsTextureWithLessEqualComparisonFilter: " +
            flag(c.shadow.SupportsDepthAsTextureWithLessEqualComparisonFilter));
    }
    if (FAILED(c.min_precision_result)) {
        log("SHADER_MIN_PRECISION_SUPPORT not supported.");
    } else {
        log("SHADER_MIN_PRECISION_SUPPORT.PixelShaderMinPrecision: " +
            std::to_string(c.min_precision.PixelShaderMinPrecision));
        log("SHADER_MIN_PRECISION_SUPPORT.AllOtherShaderStagesMinPrecision: " +
            std::to_string(c.min_precision.AllOtherShaderStagesMinPrecision));
    }
    log("RGB 565 supported: " + std::to_string(level.support().rgb565_textures ? 1 : 0));
    log("Half float vertex data: " + std::to_string(level.half_float_vertex_data() ? 1 : 0));
    log("Backbuffer format: " + std::to_string(level.backbuffer_format()));
    log("Optimized backbuffer format: " + std::to_string(level.optimized_backbuffer_format()));
    log("Postprocessing backbuffer format: " + std::to_string(level.postprocessing_backbuffer_format()));
}

}  // namespace

void device::pimpl::initialize(device& owner, const device_creation_parameters& parameters) {
    IDXGIAdapter* adapter = parameters.adapter && *parameters.adapter ? (*parameters.adapter)->native() : nullptr;
    UINT flags = parameters.flags;
    static constexpr D3D_FEATURE_LEVEL reference_levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
    const D3D_FEATURE_LEVEL* levels = parameters.feature_levels.data();
    UINT level_count = static_cast<UINT>(parameters.feature_levels.size());
    if (parameters.driver_type == D3D_DRIVER_TYPE_REFERENCE) {
        levels = reference_levels;
        level_count = 2;
        adapter = nullptr;
        flags = 0;
    } else if (parameters.driver_type == D3D_DRIVER_TYPE_WARP) {
        adapter = nullptr;
        flags = 0;
    }

    native_context.reset();
    native.reset();
    D3D_FEATURE_LEVEL obtained{};
    HRESULT result = D3D11CreateDevice(adapter, parameters.driver_type, nullptr, flags, levels, level_count,
                                       D3D11_SDK_VERSION, native.receive(), &obtained, native_context.receive());
    // An 11.0 runtime refuses a list that names 11_1: ask once more without it.
    if (result == E_INVALIDARG && level_count > 0 && levels[0] == D3D_FEATURE_LEVEL_11_1) {
        native_context.reset();
        native.reset();
        result = D3D11CreateDevice(adapter, parameters.driver_type, nullptr, flags, levels + 1, level_count - 1,
                                   D3D11_SDK_VERSION, native.receive(), &obtained, native_context.receive());
    }
    if (result != S_OK) ZEL_D3D11_CALL_FAILED("D3D11CreateDevice", result, "result");

    const capabilities c = probe(native.get());
    if (c.options_result == S_OK && c.options.DiscardAPIsSeenByDriver != 0) {
        if (SUCCEEDED(native->QueryInterface(IID_PPV_ARGS(native1.receive()))))
            native1->GetImmediateContext1(native_context1.receive());
    }

    const device_feature_support support = support_of(native.get(), obtained, c, parameters);
    if (obtained == D3D_FEATURE_LEVEL_9_1 && !support.hardware_pcf_shadows)
        throw zel::exceptions::any_error("Hardware PCF shadows are required on feature level 9.1 devices!");
    level = std::make_unique<d3d11::feature_level>(obtained, c.threading, c.d3d10_x, support);

    children = std::make_unique<detail::basic_device_child_collection>();
    log = std::make_unique<zel::logging::log_registry*>(parameters.log);
    if (native_context1) {
        immediate = std::make_shared<immediate_device_context>(
            owner, zel::com_ptr<ID3D11DeviceContext1>::share(native_context1.get()), parameters.multi_gpu);
    } else {
        immediate = std::make_shared<immediate_device_context>(
            owner, zel::com_ptr<ID3D11DeviceContext>::share(native_context.get()), parameters.multi_gpu);
    }
    resources = std::make_unique<device_resources>(owner, immediate, *log);
    log_capabilities(parameters.driver_type, *level, c);
}

device::device(const device_creation_parameters& parameters) : m_pimpl(std::make_unique<pimpl>()) {
    m_pimpl->initialize(*this, parameters);
}

device::~device() = default;

ID3D11Device* device::native() const { return m_pimpl->native.get(); }
ID3D11Device1* device::native1() const { return m_pimpl->native1.get(); }
const std::shared_ptr<immediate_device_context>& device::immediate_context() const { return m_pimpl->immediate; }
device_resources& device::resources() const { return *m_pimpl->resources; }
const d3d11::feature_level& device::level() const { return *m_pimpl->level; }
d3d11::feature_level& device::level() { return *m_pimpl->level; }
device_child_collection& device::children() const { return *m_pimpl->children; }

}  // namespace zel::d3d11
