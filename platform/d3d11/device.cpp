// Device creation on the described adapters and the device's capability
// answers.
#include <algorithm>
#include <cstring>

#include "platform/d3d11/d3d11_objects.hpp"
#include "platform/dxgi/format_layout.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d11 {
namespace {

bool removal(HRESULT hr) {
    return hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_HUNG || hr == DXGI_ERROR_DEVICE_RESET;
}

// The reference device: every 11.1 capability, in software.
adapter_description reference_adapter() {
    adapter_description a;
    a.name = "Reference Rasterizer";
    a.flags = DXGI_ADAPTER_FLAG_SOFTWARE;
    a.outputs.clear();
    a.features.max_feature_level = D3D_FEATURE_LEVEL_11_1;
    return a;
}

bool is_depth_format(UINT f) { return f == 20 || f == 40 || f == 45 || f == 55; }
bool is_typeless(UINT f) {
    return f == 1 || f == 5 || f == 9 || f == 15 || f == 19 || f == 23 || f == 27 || f == 33 || f == 39 || f == 44 ||
           f == 48 || f == 53 || f == 60 || f == 70 || f == 73 || f == 76 || f == 79 || f == 82 || f == 90 ||
           f == 92 || f == 94 || f == 97;
}
bool is_block_compressed(UINT f) { return (f >= 70 && f <= 84) || (f >= 94 && f <= 99); }
bool is_srgb(UINT f) { return f == 29 || f == 72 || f == 75 || f == 78 || f == 91 || f == 93 || f == 99; }

// What a format supports on this stand-in before the adapter's own
// answers: plain colour formats everything, depth formats depth-stencil,
// compressed formats sampling.
UINT default_format_support(UINT f, bool has_11_1) {
    const dxgi::format_layout layout = dxgi::layout_of(static_cast<DXGI_FORMAT>(f));
    if (layout.block_bytes == 0 || f == 66 || f == 67 || f == 68 || f == 69 || f > 115) return 0;
    // The 16-bit BGR formats came with the 11.1 runtime.
    if ((f == 85 || f == 86 || f == 115) && !has_11_1) return 0;
    UINT bits = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_MIP;
    if (is_depth_format(f)) return bits | D3D11_FORMAT_SUPPORT_DEPTH_STENCIL | D3D11_FORMAT_SUPPORT_TEXTURE1D;
    bits |= D3D11_FORMAT_SUPPORT_TEXTURE1D | D3D11_FORMAT_SUPPORT_TEXTURE3D | D3D11_FORMAT_SUPPORT_TEXTURECUBE;
    if (is_typeless(f)) return bits;
    bits |= D3D11_FORMAT_SUPPORT_SHADER_LOAD | D3D11_FORMAT_SUPPORT_SHADER_SAMPLE | D3D11_FORMAT_SUPPORT_CPU_LOCKABLE;
    if (is_block_compressed(f)) return bits;
    bits |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE |
            D3D11_FORMAT_SUPPORT_MIP_AUTOGEN | D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET |
            D3D11_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE | D3D11_FORMAT_SUPPORT_TYPED_UNORDERED_ACCESS_VIEW;
    if (!is_srgb(f) && f != 26 && f != 85 && f != 86 && f != 115 && f < 87)
        bits |= D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER | D3D11_FORMAT_SUPPORT_SO_BUFFER;
    if (f == 42 || f == 57) bits |= D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;
    if (f == 28 || f == 29 || f == 87 || f == 91 || f == 24 || f == 10) bits |= D3D11_FORMAT_SUPPORT_DISPLAY;
    return bits;
}

// The feature query's name as fault names carry it.
const char* feature_name(D3D11_FEATURE feature) {
    switch (feature) {
        case D3D11_FEATURE_THREADING: return "D3D11_FEATURE_THREADING";
        case D3D11_FEATURE_DOUBLES: return "D3D11_FEATURE_DOUBLES";
        case D3D11_FEATURE_FORMAT_SUPPORT: return "D3D11_FEATURE_FORMAT_SUPPORT";
        case D3D11_FEATURE_FORMAT_SUPPORT2: return "D3D11_FEATURE_FORMAT_SUPPORT2";
        case D3D11_FEATURE_D3D10_X_HARDWARE_OPTIONS: return "D3D11_FEATURE_D3D10_X_HARDWARE_OPTIONS";
        case D3D11_FEATURE_D3D11_OPTIONS: return "D3D11_FEATURE_D3D11_OPTIONS";
        case D3D11_FEATURE_ARCHITECTURE_INFO: return "D3D11_FEATURE_ARCHITECTURE_INFO";
        case D3D11_FEATURE_D3D9_OPTIONS: return "D3D11_FEATURE_D3D9_OPTIONS";
        case D3D11_FEATURE_SHADER_MIN_PRECISION_SUPPORT: return "D3D11_FEATURE_SHADER_MIN_PRECISION_SUPPORT";
        case D3D11_FEATURE_D3D9_SHADOW_SUPPORT: return "D3D11_FEATURE_D3D9_SHADOW_SUPPORT";
        default: return "unknown";
    }
}

template <class Record>
HRESULT answer(void* data, UINT size, const Record& record) {
    if (!data || size != sizeof(Record)) return E_INVALIDARG;
    std::memcpy(data, &record, sizeof record);
    return S_OK;
}

}  // namespace

standin_device::standin_device(const adapter_description& adapter, D3D_FEATURE_LEVEL level, UINT flags,
                               int runtime_minor)
    : adapter_(adapter), level_(level), flags_(flags), runtime_minor_(runtime_minor) {
    immediate_ = new standin_context(this, false);
}

standin_device::~standin_device() { delete immediate_; }

HRESULT standin_device::QueryInterface(REFIID riid, void** object) {
    if (riid == __uuidof(dxgi::presenting_queue)) return query_presenting_queue(this, object);
    if (!has_11_1() && riid == __uuidof(ID3D11Device1)) {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    return com::query<ID3D11Device1, ID3D11Device>(this, riid, object);
}

ULONG standin_device::Release() {
    const ULONG left = --references_;
    if (left != 0) return left;
    // The outside is done with the device: the immediate context lets go of
    // what it has bound, and the device ends with its last child.
    hold();
    immediate_->bindings() = context_bindings{};
    drop();
    return 0;
}

void standin_device::drop() {
    if (--children_ == 0 && references_.load() == 0) delete this;
}

HRESULT standin_device::fault(const char* call) {
    if (auto injected = platform::take_fault(call)) {
        const auto hr = static_cast<HRESULT>(*injected);
        if (removal(hr)) remove(hr);
        return hr;
    }
    return removed() ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
}

void standin_device::remove(HRESULT reason) {
    HRESULT expected = S_OK;
    removed_.compare_exchange_strong(expected, reason);
}

UINT standin_device::format_support(DXGI_FORMAT format) const {
    for (const auto& [f, bits] : adapter_.features.d3d11.format_support)
        if (f == static_cast<std::uint32_t>(format)) return bits;
    return default_format_support(format, has_11_1());
}

HRESULT standin_device::CheckFormatSupport(DXGI_FORMAT format, UINT* support) {
    trace("ID3D11Device::CheckFormatSupport", static_cast<UINT>(format));
    if (HRESULT hr = fault("ID3D11Device::CheckFormatSupport"); hr != S_OK) return hr;
    if (!support) return E_INVALIDARG;
    *support = format_support(format);
    return *support ? S_OK : E_FAIL;
}

HRESULT standin_device::CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sample_count, UINT* levels) {
    trace("ID3D11Device::CheckMultisampleQualityLevels", static_cast<UINT>(format), sample_count);
    if (HRESULT hr = fault("ID3D11Device::CheckMultisampleQualityLevels"); hr != S_OK) return hr;
    if (!levels) return E_INVALIDARG;
    *levels = 0;
    const UINT support = format_support(format);
    if (sample_count == 1) *levels = support ? 1 : 0;
    else if ((sample_count == 2 || sample_count == 4 || sample_count == 8) &&
             (support & D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET))
        *levels = 1;
    return S_OK;
}

HRESULT standin_device::CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT size) {
    trace("ID3D11Device::CheckFeatureSupport", feature_name(feature), size);
    if (HRESULT hr = fault("ID3D11Device::CheckFeatureSupport"); hr != S_OK) return hr;
    if (auto injected = platform::take_fault(std::string("ID3D11Device::CheckFeatureSupport(") +
                                             feature_name(feature) + ")"))
        return static_cast<HRESULT>(*injected);
    const d3d11_support& d = adapter_.features.d3d11;
    const bool level_9 = level_ < D3D_FEATURE_LEVEL_10_0;
    const bool level_10 = level_ >= D3D_FEATURE_LEVEL_10_0 && level_ < D3D_FEATURE_LEVEL_11_0;
    switch (feature) {
        case D3D11_FEATURE_THREADING:
            return answer(data, size, D3D11_FEATURE_DATA_THREADING{d.driver_concurrent_creates,
                                                                   d.driver_command_lists});
        case D3D11_FEATURE_DOUBLES:
            return answer(data, size, D3D11_FEATURE_DATA_DOUBLES{d.double_precision_shader_ops &&
                                                                 level_ >= D3D_FEATURE_LEVEL_11_0});
        case D3D11_FEATURE_FORMAT_SUPPORT: {
            if (!data || size != sizeof(D3D11_FEATURE_DATA_FORMAT_SUPPORT)) return E_INVALIDARG;
            auto* record = static_cast<D3D11_FEATURE_DATA_FORMAT_SUPPORT*>(data);
            record->OutFormatSupport = format_support(record->InFormat);
            return S_OK;
        }
        case D3D11_FEATURE_D3D10_X_HARDWARE_OPTIONS:
            return answer(data, size, D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS{
                                          level_10 ? d.compute_on_10_x : !level_9});
        default: break;
    }
    // The remaining queries came with the 11.1 runtime.
    if (!has_11_1()) return E_INVALIDARG;
    switch (feature) {
        case D3D11_FEATURE_D3D11_OPTIONS: {
            D3D11_FEATURE_DATA_D3D11_OPTIONS o{};
            o.OutputMergerLogicOp = level_ >= D3D_FEATURE_LEVEL_11_1;
            o.UAVOnlyRenderingForcedSampleCount = level_ >= D3D_FEATURE_LEVEL_11_1;
            o.DiscardAPIsSeenByDriver = TRUE;
            o.FlagsForUpdateAndCopySeenByDriver = TRUE;
            o.ClearView = TRUE;
            o.CopyWithOverlap = TRUE;
            o.ConstantBufferPartialUpdate = TRUE;
            o.ConstantBufferOffsetting = TRUE;
            o.MapNoOverwriteOnDynamicConstantBuffer = TRUE;
            o.MapNoOverwriteOnDynamicBufferSRV = TRUE;
            o.MultisampleRTVWithForcedSampleCountOne = FALSE;
            o.SAD4ShaderInstructions = level_ >= D3D_FEATURE_LEVEL_11_0;
            o.ExtendedDoublesShaderInstructions = d.double_precision_shader_ops && level_ >= D3D_FEATURE_LEVEL_11_0;
            o.ExtendedResourceSharing = FALSE;
            return answer(data, size, o);
        }
        case D3D11_FEATURE_ARCHITECTURE_INFO:
            return answer(data, size, D3D11_FEATURE_DATA_ARCHITECTURE_INFO{adapter_.features.tile_based_renderer});
        case D3D11_FEATURE_D3D9_OPTIONS:
            return answer(data, size, D3D11_FEATURE_DATA_D3D9_OPTIONS{!level_9 || d.full_non_pow2_textures});
        case D3D11_FEATURE_D3D9_SHADOW_SUPPORT:
            return answer(data, size, D3D11_FEATURE_DATA_D3D9_SHADOW_SUPPORT{!level_9 || d.d3d9_shadow_support});
        case D3D11_FEATURE_SHADER_MIN_PRECISION_SUPPORT:
            return answer(data, size, D3D11_FEATURE_DATA_SHADER_MIN_PRECISION_SUPPORT{
                                          d.pixel_shader_min_precision, d.other_stages_min_precision});
        default: return E_INVALIDARG;
    }
}

void standin_device::GetImmediateContext(ID3D11DeviceContext** context) {
    if (!context) return;
    immediate_->AddRef();
    *context = immediate_;
}

void standin_device::GetImmediateContext1(ID3D11DeviceContext1** context) {
    if (!context) return;
    immediate_->AddRef();
    *context = immediate_;
}

HRESULT standin_device::CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) {
    trace("ID3D11Device::CreateDeferredContext", flags);
    if (context) *context = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateDeferredContext"); hr != S_OK) return hr;
    if (flags != 0 || !context || (flags_ & D3D11_CREATE_DEVICE_SINGLETHREADED)) return DXGI_ERROR_INVALID_CALL;
    *context = new standin_context(this, true);
    return S_OK;
}

HRESULT standin_device::CreateDeferredContext1(UINT flags, ID3D11DeviceContext1** context) {
    trace("ID3D11Device1::CreateDeferredContext1", flags);
    if (context) *context = nullptr;
    if (HRESULT hr = fault("ID3D11Device1::CreateDeferredContext1"); hr != S_OK) return hr;
    if (flags != 0 || !context || (flags_ & D3D11_CREATE_DEVICE_SINGLETHREADED)) return DXGI_ERROR_INVALID_CALL;
    *context = new standin_context(this, true);
    return S_OK;
}

standin_device* device_of(ID3D11Device* device) { return dynamic_cast<standin_device*>(device); }

}  // namespace platform::d3d11

HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driver_type, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* feature_levels, UINT level_count, UINT sdk_version,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* obtained_level,
                          ID3D11DeviceContext** immediate_context) {
    using namespace platform::d3d11;
    trace("D3D11CreateDevice", static_cast<const void*>(adapter), static_cast<INT>(driver_type), flags,
          listed(reinterpret_cast<const INT*>(feature_levels), level_count), level_count);
    if (device) *device = nullptr;
    if (immediate_context) *immediate_context = nullptr;
    if (obtained_level) *obtained_level = static_cast<D3D_FEATURE_LEVEL>(0);
    if (auto fault = platform::take_fault("D3D11CreateDevice")) return static_cast<HRESULT>(*fault);
    if (sdk_version != D3D11_SDK_VERSION || software) return E_INVALIDARG;

    // The adapter the driver type names.
    const auto& machine = platform::machine();
    platform::adapter_description described;
    if (adapter) {
        if (driver_type != D3D_DRIVER_TYPE_UNKNOWN) return E_INVALIDARG;
        const platform::adapter_description* d = platform::dxgi::description_of(adapter);
        if (!d) return E_INVALIDARG;
        described = *d;
    } else {
        switch (driver_type) {
            case D3D_DRIVER_TYPE_HARDWARE:
                if (machine.adapters.empty()) return DXGI_ERROR_UNSUPPORTED;
                described = machine.adapters.front();
                break;
            case D3D_DRIVER_TYPE_REFERENCE:
                described = reference_adapter();
                // The runtime is the machine's, whichever driver runs on it.
                if (!machine.adapters.empty())
                    described.features.d3d11.runtime_minor = machine.adapters.front().features.d3d11.runtime_minor;
                break;
            case D3D_DRIVER_TYPE_WARP: described = machine.warp_adapter; break;
            case D3D_DRIVER_TYPE_UNKNOWN: return E_INVALIDARG;
            default: return DXGI_ERROR_UNSUPPORTED;
        }
    }
    const int runtime_minor = described.features.d3d11.runtime_minor;
    const D3D_FEATURE_LEVEL runtime_top = runtime_minor >= 1 ? D3D_FEATURE_LEVEL_11_1 : D3D_FEATURE_LEVEL_11_0;

    static const D3D_FEATURE_LEVEL default_levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                       D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3,
                                                       D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
    const D3D_FEATURE_LEVEL* levels = feature_levels;
    UINT count = level_count;
    if (!levels || count == 0) {
        levels = default_levels;
        count = 6;
    }
    for (UINT i = 0; i < count; ++i) {
        const D3D_FEATURE_LEVEL l = levels[i];
        if (l != D3D_FEATURE_LEVEL_9_1 && l != D3D_FEATURE_LEVEL_9_2 && l != D3D_FEATURE_LEVEL_9_3 &&
            l != D3D_FEATURE_LEVEL_10_0 && l != D3D_FEATURE_LEVEL_10_1 && l != D3D_FEATURE_LEVEL_11_0 &&
            l != D3D_FEATURE_LEVEL_11_1)
            return E_INVALIDARG;
        // An 11.0 runtime does not know level 11_1 at all.
        if (l > runtime_top) return E_INVALIDARG;
    }
    const D3D_FEATURE_LEVEL top = std::min(runtime_top, static_cast<D3D_FEATURE_LEVEL>(described.features.max_feature_level));
    const D3D_FEATURE_LEVEL* chosen =
        std::find_if(levels, levels + count, [&](D3D_FEATURE_LEVEL l) { return l <= top; });
    if (chosen == levels + count) return DXGI_ERROR_UNSUPPORTED;
    if (obtained_level) *obtained_level = *chosen;
    if (!device && !immediate_context) return S_FALSE;

    auto* created = new standin_device(described, *chosen, flags, runtime_minor);
    if (immediate_context) created->GetImmediateContext(immediate_context);
    if (device) *device = created;
    else created->Release();
    return S_OK;
}
