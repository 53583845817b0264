// Shaders, input layouts, states, queries and class linkages.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>

#include "platform/d3d11/d3d11_objects.hpp"
#include "platform/dxc/reflected_shader.hpp"
#include "platform/dxc/shader_container.hpp"

namespace platform::d3d11 {
namespace {

// What the device needs of compiled bytecode: the stage its profile names
// and, for vertex shaders, the semantics it reads. False for bytes that are
// no bytecode of the shader compilers.
bool read_bytecode(const void* bytecode, SIZE_T size, shader_stage& stage, std::vector<vertex_input>* inputs) {
    if (!bytecode || size == 0) return false;
    const auto parts = dxc::read_shader_container(bytecode, size);
    if (!parts) return false;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        auto code = dxc::read_code_part(*parts, i);
        if (!code || code->words.empty()) continue;
        if (!stage_of_profile(code->declarations.profile, stage)) return false;
        if (inputs && stage == shader_stage::vertex) {
            try {
                const dxc::reflected_shader shader = dxc::reflect_spirv(code->words, code->shifts, code->declarations);
                for (const auto& p : shader.inputs)
                    if (p.desc.SystemValueType == D3D_NAME_UNDEFINED)
                        inputs->push_back({p.semantic_name, p.desc.SemanticIndex});
            } catch (const std::exception&) {
                return false;
            }
        }
        return true;
    }
    return false;
}

}  // namespace

bool stage_of_profile(const std::string& profile, shader_stage& stage) {
    const std::string prefix = profile.substr(0, profile.find('_'));
    if (prefix == "vs") stage = shader_stage::vertex;
    else if (prefix == "hs") stage = shader_stage::hull;
    else if (prefix == "ds") stage = shader_stage::domain;
    else if (prefix == "gs") stage = shader_stage::geometry;
    else if (prefix == "ps") stage = shader_stage::pixel;
    else if (prefix == "cs") stage = shader_stage::compute;
    else return false;
    return true;
}

template <class Interface>
HRESULT standin_device::create_shader(const char* call, shader_stage stage, const void* bytecode, SIZE_T size,
                                      Interface** shader) {
    trace(call, bytecode, static_cast<UINT>(size));
    if (shader) *shader = nullptr;
    if (HRESULT hr = fault(call); hr != S_OK) return hr;
    shader_stage found{};
    std::vector<vertex_input> inputs;
    if (!read_bytecode(bytecode, size, found, &inputs) || found != stage) return E_INVALIDARG;
    if ((stage == shader_stage::hull || stage == shader_stage::domain) && level_ < D3D_FEATURE_LEVEL_11_0)
        return E_INVALIDARG;
    if (stage == shader_stage::geometry && level_ < D3D_FEATURE_LEVEL_10_0) return E_INVALIDARG;
    if (stage == shader_stage::compute && level_ < D3D_FEATURE_LEVEL_10_0) return E_INVALIDARG;
    if (!shader) return S_FALSE;
    *shader = new standin_shader<Interface>(this, stage, std::move(inputs));
    return S_OK;
}

HRESULT standin_device::CreateVertexShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage*,
                                           ID3D11VertexShader** shader) {
    return create_shader("ID3D11Device::CreateVertexShader", shader_stage::vertex, bytecode, size, shader);
}

HRESULT standin_device::CreateHullShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage*,
                                         ID3D11HullShader** shader) {
    return create_shader("ID3D11Device::CreateHullShader", shader_stage::hull, bytecode, size, shader);
}

HRESULT standin_device::CreateDomainShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage*,
                                           ID3D11DomainShader** shader) {
    return create_shader("ID3D11Device::CreateDomainShader", shader_stage::domain, bytecode, size, shader);
}

HRESULT standin_device::CreateGeometryShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage*,
                                             ID3D11GeometryShader** shader) {
    return create_shader("ID3D11Device::CreateGeometryShader", shader_stage::geometry, bytecode, size, shader);
}

HRESULT standin_device::CreateGeometryShaderWithStreamOutput(const void* bytecode, SIZE_T size,
                                                             const D3D11_SO_DECLARATION_ENTRY* declaration,
                                                             UINT entry_count, const UINT* strides,
                                                             UINT stride_count, UINT rasterized_stream,
                                                             ID3D11ClassLinkage*, ID3D11GeometryShader** shader) {
    if (shader) *shader = nullptr;
    if (entry_count > 0 && !declaration) return E_INVALIDARG;
    if (stride_count > 4 || (stride_count > 0 && !strides)) return E_INVALIDARG;
    if (rasterized_stream != D3D11_SO_NO_RASTERIZED_STREAM && rasterized_stream > 3) return E_INVALIDARG;
    for (UINT i = 0; i < entry_count; ++i)
        if (declaration[i].OutputSlot > 3 || declaration[i].ComponentCount > 4) return E_INVALIDARG;
    // Stream output may follow a vertex shader too.
    shader_stage stage{};
    if (read_bytecode(bytecode, size, stage, nullptr) && stage == shader_stage::vertex) {
        trace("ID3D11Device::CreateGeometryShaderWithStreamOutput", bytecode, static_cast<UINT>(size));
        if (HRESULT hr = fault("ID3D11Device::CreateGeometryShaderWithStreamOutput"); hr != S_OK) return hr;
        if (!shader) return S_FALSE;
        *shader = new standin_shader<ID3D11GeometryShader>(this, shader_stage::geometry, {});
        return S_OK;
    }
    return create_shader("ID3D11Device::CreateGeometryShaderWithStreamOutput", shader_stage::geometry, bytecode,
                         size, shader);
}

HRESULT standin_device::CreatePixelShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage*,
                                          ID3D11PixelShader** shader) {
    return create_shader("ID3D11Device::CreatePixelShader", shader_stage::pixel, bytecode, size, shader);
}

HRESULT standin_device::CreateComputeShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage*,
                                            ID3D11ComputeShader** shader) {
    return create_shader("ID3D11Device::CreateComputeShader", shader_stage::compute, bytecode, size, shader);
}

HRESULT standin_device::CreateClassLinkage(ID3D11ClassLinkage** linkage) {
    trace("ID3D11Device::CreateClassLinkage");
    if (linkage) *linkage = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateClassLinkage"); hr != S_OK) return hr;
    if (!linkage) return E_INVALIDARG;
    *linkage = new standin_class_linkage(this);
    return S_OK;
}

// ---- input layouts -------------------------------------------------------------------------------
standin_input_layout::standin_input_layout(standin_device* device, const D3D11_INPUT_ELEMENT_DESC* elements,
                                           UINT count)
    : child(device), elements_(elements, elements + count) {
    names_.reserve(count);
    for (UINT i = 0; i < count; ++i) names_.emplace_back(elements[i].SemanticName);
    for (UINT i = 0; i < count; ++i) elements_[i].SemanticName = names_[i].c_str();
}

HRESULT standin_input_layout::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D11InputLayout, ID3D11DeviceChild>(this, riid, object);
}

HRESULT standin_device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                                          SIZE_T bytecode_size, ID3D11InputLayout** layout) {
    if (tracing()) {
        std::string names = "[";
        for (UINT i = 0; elements && i < count; ++i)
            names += (i ? ", " : "") + std::string(elements[i].SemanticName ? elements[i].SemanticName : "null") +
                     std::to_string(elements[i].SemanticIndex);
        trace("ID3D11Device::CreateInputLayout", names + "]", count, bytecode);
    }
    if (layout) *layout = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateInputLayout"); hr != S_OK) return hr;
    if (count > 32 || (count > 0 && !elements)) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) {
        const auto& e = elements[i];
        if (!e.SemanticName || e.InputSlot >= vertex_buffer_slots || e.Format == DXGI_FORMAT_UNKNOWN ||
            !(format_support(e.Format) & D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER))
            return E_INVALIDARG;
    }
    shader_stage stage{};
    std::vector<vertex_input> inputs;
    if (!read_bytecode(bytecode, bytecode_size, stage, &inputs) || stage != shader_stage::vertex) return E_INVALIDARG;
    // Semantic names match without regard to case, as on the platform.
    for (const vertex_input& input : inputs) {
        const bool provided = std::any_of(elements, elements + count, [&](const D3D11_INPUT_ELEMENT_DESC& e) {
            return e.SemanticIndex == input.index && strcasecmp(e.SemanticName, input.semantic.c_str()) == 0;
        });
        if (!provided) return E_INVALIDARG;
    }
    if (!layout) return S_FALSE;
    *layout = new standin_input_layout(this, elements, count);
    return S_OK;
}

// ---- states ------------------------------------------------------------------------------------------
template <class Interface, class Desc>
HRESULT standin_device::create_state(const char* call, const Desc* desc, Interface** state) {
    trace(call, static_cast<const void*>(desc));
    if (state) *state = nullptr;
    if (HRESULT hr = fault(call); hr != S_OK) return hr;
    if (!desc) return E_INVALIDARG;
    if (!state) return S_FALSE;
    *state = new standin_state<Interface, Desc>(this, *desc);
    return S_OK;
}

HRESULT standin_device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) {
    if (desc) {
        for (const auto& target : desc->RenderTarget)
            if (target.BlendEnable && (target.SrcBlend < D3D11_BLEND_ZERO || target.SrcBlend > D3D11_BLEND_INV_SRC1_ALPHA ||
                                       target.BlendOp < D3D11_BLEND_OP_ADD || target.BlendOp > D3D11_BLEND_OP_MAX))
                return E_INVALIDARG;
        if (desc->AlphaToCoverageEnable && level_ < D3D_FEATURE_LEVEL_10_0) return E_INVALIDARG;
    }
    return create_state("ID3D11Device::CreateBlendState", desc, state);
}

HRESULT standin_device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) {
    if (desc && (desc->DepthFunc < D3D11_COMPARISON_NEVER || desc->DepthFunc > D3D11_COMPARISON_ALWAYS))
        return E_INVALIDARG;
    return create_state("ID3D11Device::CreateDepthStencilState", desc, state);
}

HRESULT standin_device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) {
    if (desc) {
        if (desc->FillMode != D3D11_FILL_SOLID && desc->FillMode != D3D11_FILL_WIREFRAME) return E_INVALIDARG;
        if (desc->CullMode < D3D11_CULL_NONE || desc->CullMode > D3D11_CULL_BACK) return E_INVALIDARG;
        // Turning depth clipping off needs 10_0.
        if (!desc->DepthClipEnable && level_ < D3D_FEATURE_LEVEL_10_0) return E_INVALIDARG;
    }
    return create_state("ID3D11Device::CreateRasterizerState", desc, state);
}

HRESULT standin_device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) {
    if (desc && (desc->MaxAnisotropy > 16 || desc->AddressU < D3D11_TEXTURE_ADDRESS_WRAP ||
                 desc->AddressU > D3D11_TEXTURE_ADDRESS_MIRROR_ONCE))
        return E_INVALIDARG;
    return create_state("ID3D11Device::CreateSamplerState", desc, state);
}

// ---- queries ----------------------------------------------------------------------------------------
HRESULT standin_query::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D11Query, ID3D11Asynchronous, ID3D11DeviceChild>(this, riid, object);
}

UINT standin_query::GetDataSize() {
    switch (desc_.Query) {
        case D3D11_QUERY_EVENT:
        case D3D11_QUERY_OCCLUSION_PREDICATE: return sizeof(BOOL);
        case D3D11_QUERY_OCCLUSION:
        case D3D11_QUERY_TIMESTAMP: return sizeof(UINT64);
        case D3D11_QUERY_TIMESTAMP_DISJOINT: return sizeof(D3D11_QUERY_DATA_TIMESTAMP_DISJOINT);
        case D3D11_QUERY_PIPELINE_STATISTICS: return sizeof(D3D11_QUERY_DATA_PIPELINE_STATISTICS);
        default: return 0;
    }
}

void standin_query::begin() {
    std::lock_guard guard(lock_);
    ended_ = false;
}

void standin_query::end() {
    std::lock_guard guard(lock_);
    ended_ = true;
    timestamp_ = static_cast<UINT64>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

HRESULT standin_query::data(void* out, UINT size) {
    std::lock_guard guard(lock_);
    if (!ended_) return DXGI_ERROR_INVALID_CALL;
    if (out && size != GetDataSize()) return E_INVALIDARG;
    if (query_data_is_held()) return S_FALSE;
    if (!out) return S_OK;
    std::memset(out, 0, size);
    switch (desc_.Query) {
        case D3D11_QUERY_EVENT: *static_cast<BOOL*>(out) = TRUE; break;
        case D3D11_QUERY_TIMESTAMP: std::memcpy(out, &timestamp_, sizeof timestamp_); break;
        case D3D11_QUERY_TIMESTAMP_DISJOINT: {
            const D3D11_QUERY_DATA_TIMESTAMP_DISJOINT d{1000000000ull, FALSE};
            std::memcpy(out, &d, sizeof d);
            break;
        }
        default: break;  // nothing is rasterised: no samples, no invocations
    }
    return S_OK;
}

HRESULT standin_device::CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** query) {
    trace("ID3D11Device::CreateQuery", desc ? static_cast<INT>(desc->Query) : -1);
    if (query) *query = nullptr;
    if (HRESULT hr = fault("ID3D11Device::CreateQuery"); hr != S_OK) return hr;
    if (!desc || desc->Query < D3D11_QUERY_EVENT || desc->Query > D3D11_QUERY_OCCLUSION_PREDICATE) return E_INVALIDARG;
    if (!query) return S_FALSE;
    *query = new standin_query(this, *desc);
    return S_OK;
}

}  // namespace platform::d3d11
