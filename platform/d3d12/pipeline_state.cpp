#include "platform/d3d12/pipeline_state.hpp"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

constexpr std::uint32_t pipeline_blob_magic = 0x4f53505a;  // "ZPSO"
constexpr std::uint32_t pipeline_blob_version = 1;
constexpr std::size_t pipeline_blob_size = 4 * 3 + 8;

std::atomic<std::uint64_t> graphics_created{0};
std::atomic<std::uint64_t> compute_created{0};
std::atomic<std::uint64_t> from_cached_blob{0};
std::atomic<std::uint64_t> rejected_blobs{0};

// Live pipeline states by address, so draws can look up what a bound
// state reads without trusting the pointer they were given.
struct pipeline_registry {
    std::mutex lock;
    std::map<const ID3D12PipelineState*, std::uint32_t> vertex_slots;
};
pipeline_registry& registry() {
    static pipeline_registry instance;
    return instance;
}

std::uint32_t input_slots(const D3D12_INPUT_LAYOUT_DESC& layout) {
    std::uint32_t slots = 0;
    for (UINT i = 0; i < layout.NumElements && layout.pInputElementDescs; ++i)
        if (layout.pInputElementDescs[i].InputSlot < 32) slots |= 1u << layout.pInputElementDescs[i].InputSlot;
    return slots;
}

// FNV-1a over the fields fed to it one by one.
class digest_builder {
public:
    void add_bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= bytes[i];
            value_ *= 0x100000001b3ull;
        }
    }
    template <class T>
    void add(T value) {
        add_bytes(&value, sizeof value);
    }
    void add_text(const char* text) {
        const std::size_t length = text ? std::strlen(text) : 0;
        add(length);
        add_bytes(text, length);
    }
    void add_code(const D3D12_SHADER_BYTECODE& code) {
        add(static_cast<std::uint64_t>(code.BytecodeLength));
        if (code.pShaderBytecode) add_bytes(code.pShaderBytecode, code.BytecodeLength);
    }
    void add_root_signature(ID3D12RootSignature* root_signature) {
        auto* standin = dynamic_cast<standin_root_signature*>(root_signature);
        if (!standin) return add(std::uint32_t{0});
        const decoded_root_signature& decoded = standin->decoded();
        add(static_cast<std::uint32_t>(decoded.flags));
        add(decoded.static_sampler_count);
        add(static_cast<std::uint64_t>(decoded.parameters.size()));
        for (const decoded_root_parameter& p : decoded.parameters) {
            add(static_cast<std::int32_t>(p.type));
            add(static_cast<std::int32_t>(p.visibility));
            add(p.shader_register);
            add(p.register_space);
            add(p.value_count);
            add(static_cast<std::uint64_t>(p.ranges.size()));
            for (const D3D12_DESCRIPTOR_RANGE& r : p.ranges) {
                add(static_cast<std::int32_t>(r.RangeType));
                add(r.NumDescriptors);
                add(r.BaseShaderRegister);
                add(r.RegisterSpace);
                add(r.OffsetInDescriptorsFromTableStart);
            }
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

bool is_depth_format(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_D32_FLOAT_S8X24_UINT || format == DXGI_FORMAT_D32_FLOAT ||
           format == DXGI_FORMAT_D24_UNORM_S8_UINT || format == DXGI_FORMAT_D16_UNORM;
}

// A format a render target can be: laid out texel by texel, not depth.
bool render_target_format(DXGI_FORMAT format) {
    const format_layout layout = layout_of(format);
    return layout.block_bytes > 0 && layout.block_width == 1 && layout.block_height == 1 &&
           layout.texels_per_byte == 1 && !is_depth_format(format);
}

bool valid_node_mask(UINT mask, UINT node_count) { return node_count >= 32 || mask < (1u << node_count); }

bool valid_optional_code(const D3D12_SHADER_BYTECODE& code) {
    if (!code.pShaderBytecode && code.BytecodeLength == 0) return true;
    return valid_shader_bytecode(code);
}

bool valid_graphics_desc(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& d, UINT node_count) {
    if (!dynamic_cast<standin_root_signature*>(d.pRootSignature)) return false;
    if (!valid_shader_bytecode(d.VS)) return false;
    for (const D3D12_SHADER_BYTECODE* code : {&d.PS, &d.DS, &d.HS, &d.GS})
        if (!valid_optional_code(*code)) return false;
    if (d.NumRenderTargets > 8) return false;
    for (UINT i = 0; i < 8; ++i) {
        if (i < d.NumRenderTargets ? !render_target_format(d.RTVFormats[i]) : d.RTVFormats[i] != DXGI_FORMAT_UNKNOWN)
            return false;
    }
    if (d.DSVFormat != DXGI_FORMAT_UNKNOWN && !is_depth_format(d.DSVFormat)) return false;
    if (d.SampleDesc.Count < 1) return false;
    if (d.PrimitiveTopologyType < D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED ||
        d.PrimitiveTopologyType > D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH)
        return false;
    if (d.InputLayout.NumElements > 0) {
        if (!d.InputLayout.pInputElementDescs) return false;
        for (UINT i = 0; i < d.InputLayout.NumElements; ++i) {
            const D3D12_INPUT_ELEMENT_DESC& e = d.InputLayout.pInputElementDescs[i];
            if (!e.SemanticName || layout_of(e.Format).block_bytes == 0) return false;
        }
    }
    const D3D12_STREAM_OUTPUT_DESC& so = d.StreamOutput;
    if (so.NumEntries > 0) {
        if (!so.pSODeclaration || so.NumStrides > 4 || (so.NumStrides > 0 && !so.pBufferStrides)) return false;
        for (UINT i = 0; i < so.NumEntries; ++i)
            if (!so.pSODeclaration[i].SemanticName && so.pSODeclaration[i].ComponentCount > 0) return false;
    }
    return valid_node_mask(d.NodeMask, node_count);
}

bool valid_cached_pointer(const D3D12_CACHED_PIPELINE_STATE& cached) {
    return cached.pCachedBlob || cached.CachedBlobSizeInBytes == 0;
}

bool has_cached_blob(const D3D12_CACHED_PIPELINE_STATE& cached) {
    return cached.pCachedBlob && cached.CachedBlobSizeInBytes > 0;
}

// The part creation shares between graphics and compute once the
// description has been checked.
HRESULT finish_creation(standin_pipeline_state::kind_type kind, std::uint64_t digest,
                        const D3D12_CACHED_PIPELINE_STATE& cached, const std::string& trace_text, REFIID riid,
                        void** state, std::uint32_t vertex_slots = 0) {
    const bool from_blob = has_cached_blob(cached);
    if (from_blob && !cached_blob_matches(cached, kind, digest)) {
        rejected_blobs.fetch_add(1);
        trace_call(trace_text + ", cached blob refused)");
        return E_INVALIDARG;
    }
    (kind == standin_pipeline_state::graphics ? graphics_created : compute_created).fetch_add(1);
    if (from_blob) from_cached_blob.fetch_add(1);
    trace_call(trace_text + (from_blob ? ", from cached blob)" : ", compiled)"));
    return hand_out(new standin_pipeline_state(kind, digest, vertex_slots), riid, state);
}

}  // namespace

standin_pipeline_state::standin_pipeline_state(kind_type kind, std::uint64_t digest, std::uint32_t vertex_slots)
    : kind_(kind), digest_(digest), vertex_slots_(vertex_slots) {
    std::lock_guard<std::mutex> guard(registry().lock);
    registry().vertex_slots[this] = vertex_slots;
}

standin_pipeline_state::~standin_pipeline_state() {
    std::lock_guard<std::mutex> guard(registry().lock);
    registry().vertex_slots.erase(this);
}

std::uint32_t vertex_slots_read_by(const ID3D12PipelineState* state) {
    std::lock_guard<std::mutex> guard(registry().lock);
    const auto found = registry().vertex_slots.find(state);
    return found == registry().vertex_slots.end() ? 0 : found->second;
}

HRESULT standin_pipeline_state::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12PipelineState, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

HRESULT standin_pipeline_state::GetCachedBlob(ID3DBlob** blob) {
    if (auto f = platform::take_fault("ID3D12PipelineState::GetCachedBlob")) return static_cast<HRESULT>(*f);
    if (!blob) return E_INVALIDARG;
    *blob = new standin_blob(cached_pipeline_blob(kind_, digest_));
    return S_OK;
}

bool valid_shader_bytecode(const D3D12_SHADER_BYTECODE& code) {
    if (!code.pShaderBytecode) return false;
    const auto parts = platform::dxc::read_shader_container(code.pShaderBytecode, code.BytecodeLength);
    if (!parts) return false;
    for (const auto& part : *parts)
        if (part.kind == hlsl::DFCC_DXIL && !part.bytes.empty()) return true;
    return false;
}

std::uint64_t pipeline_digest(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& d) {
    digest_builder b;
    b.add(std::uint32_t{standin_pipeline_state::graphics});
    b.add_root_signature(d.pRootSignature);
    for (const D3D12_SHADER_BYTECODE* code : {&d.VS, &d.PS, &d.DS, &d.HS, &d.GS}) b.add_code(*code);
    b.add(d.StreamOutput.NumEntries);
    for (UINT i = 0; d.StreamOutput.pSODeclaration && i < d.StreamOutput.NumEntries; ++i) {
        const D3D12_SO_DECLARATION_ENTRY& e = d.StreamOutput.pSODeclaration[i];
        b.add(e.Stream);
        b.add_text(e.SemanticName);
        b.add(e.SemanticIndex);
        b.add(e.StartComponent);
        b.add(e.ComponentCount);
        b.add(e.OutputSlot);
    }
    for (UINT i = 0; d.StreamOutput.pBufferStrides && i < d.StreamOutput.NumStrides; ++i)
        b.add(d.StreamOutput.pBufferStrides[i]);
    b.add(d.StreamOutput.RasterizedStream);
    b.add(d.BlendState.AlphaToCoverageEnable);
    b.add(d.BlendState.IndependentBlendEnable);
    for (const D3D12_RENDER_TARGET_BLEND_DESC& t : d.BlendState.RenderTarget) {
        b.add(t.BlendEnable);
        b.add(t.LogicOpEnable);
        b.add(t.SrcBlend);
        b.add(t.DestBlend);
        b.add(t.BlendOp);
        b.add(t.SrcBlendAlpha);
        b.add(t.DestBlendAlpha);
        b.add(t.BlendOpAlpha);
        b.add(t.LogicOp);
        b.add(t.RenderTargetWriteMask);
    }
    b.add(d.SampleMask);
    const D3D12_RASTERIZER_DESC& r = d.RasterizerState;
    b.add(r.FillMode);
    b.add(r.CullMode);
    b.add(r.FrontCounterClockwise);
    b.add(r.DepthBias);
    b.add(r.DepthBiasClamp);
    b.add(r.SlopeScaledDepthBias);
    b.add(r.DepthClipEnable);
    b.add(r.MultisampleEnable);
    b.add(r.AntialiasedLineEnable);
    b.add(r.ForcedSampleCount);
    b.add(r.ConservativeRaster);
    const D3D12_DEPTH_STENCIL_DESC& ds = d.DepthStencilState;
    b.add(ds.DepthEnable);
    b.add(ds.DepthWriteMask);
    b.add(ds.DepthFunc);
    b.add(ds.StencilEnable);
    b.add(ds.StencilReadMask);
    b.add(ds.StencilWriteMask);
    for (const D3D12_DEPTH_STENCILOP_DESC* face : {&ds.FrontFace, &ds.BackFace}) {
        b.add(face->StencilFailOp);
        b.add(face->StencilDepthFailOp);
        b.add(face->StencilPassOp);
        b.add(face->StencilFunc);
    }
    b.add(d.InputLayout.NumElements);
    for (UINT i = 0; d.InputLayout.pInputElementDescs && i < d.InputLayout.NumElements; ++i) {
        const D3D12_INPUT_ELEMENT_DESC& e = d.InputLayout.pInputElementDescs[i];
        b.add_text(e.SemanticName);
        b.add(e.SemanticIndex);
        b.add(e.Format);
        b.add(e.InputSlot);
        b.add(e.AlignedByteOffset);
        b.add(e.InputSlotClass);
        b.add(e.InstanceDataStepRate);
    }
    b.add(d.IBStripCutValue);
    b.add(d.PrimitiveTopologyType);
    b.add(d.NumRenderTargets);
    for (DXGI_FORMAT format : d.RTVFormats) b.add(format);
    b.add(d.DSVFormat);
    b.add(d.SampleDesc.Count);
    b.add(d.SampleDesc.Quality);
    b.add(d.NodeMask);
    b.add(d.Flags);
    return b.value();
}

std::uint64_t pipeline_digest(const D3D12_COMPUTE_PIPELINE_STATE_DESC& d) {
    digest_builder b;
    b.add(std::uint32_t{standin_pipeline_state::compute});
    b.add_root_signature(d.pRootSignature);
    b.add_code(d.CS);
    b.add(d.NodeMask);
    b.add(d.Flags);
    return b.value();
}

std::vector<std::byte> cached_pipeline_blob(standin_pipeline_state::kind_type kind, std::uint64_t digest) {
    std::vector<std::byte> bytes(pipeline_blob_size);
    const std::uint32_t header[3] = {pipeline_blob_magic, pipeline_blob_version, kind};
    std::memcpy(bytes.data(), header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, &digest, sizeof digest);
    return bytes;
}

bool cached_blob_matches(const D3D12_CACHED_PIPELINE_STATE& cached, standin_pipeline_state::kind_type kind,
                         std::uint64_t digest) {
    if (!cached.pCachedBlob || cached.CachedBlobSizeInBytes != pipeline_blob_size) return false;
    return std::memcmp(cached.pCachedBlob, cached_pipeline_blob(kind, digest).data(), pipeline_blob_size) == 0;
}

HRESULT standin_device::CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID riid,
                                                    void** state) {
    if (auto f = platform::take_fault("ID3D12Device::CreateGraphicsPipelineState")) return static_cast<HRESULT>(*f);
    if (!state) return E_INVALIDARG;
    *state = nullptr;
    if (!desc || !valid_cached_pointer(desc->CachedPSO) || !valid_graphics_desc(*desc, adapter_.node_count))
        return E_INVALIDARG;
    return finish_creation(standin_pipeline_state::graphics, pipeline_digest(*desc), desc->CachedPSO,
                           "ID3D12Device::CreateGraphicsPipelineState(" + std::to_string(desc->NumRenderTargets) +
                               " render targets",
                           riid, state, input_slots(desc->InputLayout));
}

HRESULT standin_device::CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC* desc, REFIID riid,
                                                   void** state) {
    if (auto f = platform::take_fault("ID3D12Device::CreateComputePipelineState")) return static_cast<HRESULT>(*f);
    if (!state) return E_INVALIDARG;
    *state = nullptr;
    if (!desc || !valid_cached_pointer(desc->CachedPSO) || !dynamic_cast<standin_root_signature*>(desc->pRootSignature) ||
        !valid_shader_bytecode(desc->CS) || !valid_node_mask(desc->NodeMask, adapter_.node_count))
        return E_INVALIDARG;
    return finish_creation(standin_pipeline_state::compute, pipeline_digest(*desc), desc->CachedPSO,
                           "ID3D12Device::CreateComputePipelineState(compute", riid, state);
}

namespace {

// Size and alignment of the description of each subobject type the stand-in
// takes; zero size for any other type.
std::pair<std::size_t, std::size_t> subobject_layout(std::int32_t type) {
    switch (type) {
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_ROOT_SIGNATURE:
            return {sizeof(ID3D12RootSignature*), alignof(ID3D12RootSignature*)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_PS:
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_AS:
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_MS:
            return {sizeof(D3D12_SHADER_BYTECODE), alignof(D3D12_SHADER_BYTECODE)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_BLEND: return {sizeof(D3D12_BLEND_DESC), alignof(D3D12_BLEND_DESC)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_SAMPLE_MASK: return {sizeof(UINT), alignof(UINT)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RASTERIZER:
            return {sizeof(D3D12_RASTERIZER_DESC), alignof(D3D12_RASTERIZER_DESC)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_DEPTH_STENCIL:
            return {sizeof(D3D12_DEPTH_STENCIL_DESC), alignof(D3D12_DEPTH_STENCIL_DESC)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RENDER_TARGET_FORMATS:
            return {sizeof(D3D12_RT_FORMAT_ARRAY), alignof(D3D12_RT_FORMAT_ARRAY)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_DEPTH_STENCIL_FORMAT: return {sizeof(DXGI_FORMAT), alignof(DXGI_FORMAT)};
        case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_SAMPLE_DESC:
            return {sizeof(DXGI_SAMPLE_DESC), alignof(DXGI_SAMPLE_DESC)};
        default: return {0, 1};
    }
}

}  // namespace

HRESULT standin_device::CreatePipelineState(const D3D12_PIPELINE_STATE_STREAM_DESC* desc, REFIID riid,
                                            void** state) {
    if (auto f = platform::take_fault("ID3D12Device2::CreatePipelineState")) return static_cast<HRESULT>(*f);
    if (!state) return E_INVALIDARG;
    *state = nullptr;
    if (!desc || !desc->pPipelineStateSubobjectStream) return E_INVALIDARG;
    const auto* bytes = static_cast<const std::uint8_t*>(desc->pPipelineStateSubobjectStream);
    ID3D12RootSignature* root = nullptr;
    std::optional<D3D12_SHADER_BYTECODE> mesh;
    std::vector<D3D12_SHADER_BYTECODE> others;
    D3D12_RT_FORMAT_ARRAY targets{};
    std::uint64_t digest = 1469598103934665603ull;
    std::size_t at = 0;
    while (at < desc->SizeInBytes) {
        std::int32_t type;
        if (at + sizeof type > desc->SizeInBytes) return E_INVALIDARG;
        std::memcpy(&type, bytes + at, sizeof type);
        const auto [size, alignment] = subobject_layout(type);
        if (size == 0) {
            trace_call("ID3D12Device2::CreatePipelineState refused: subobject type " + std::to_string(type));
            return E_INVALIDARG;
        }
        const std::size_t inner = align_up(at + sizeof type, alignment);
        if (inner + size > desc->SizeInBytes) return E_INVALIDARG;
        const std::uint8_t* d = bytes + inner;
        for (std::size_t i = 0; i < size; ++i) digest = (digest ^ d[i]) * 1099511628211ull;
        switch (type) {
            case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_ROOT_SIGNATURE: std::memcpy(&root, d, sizeof root); break;
            case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_MS: {
                D3D12_SHADER_BYTECODE code;
                std::memcpy(&code, d, sizeof code);
                mesh = code;
                break;
            }
            case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_AS:
            case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_PS: {
                D3D12_SHADER_BYTECODE code;
                std::memcpy(&code, d, sizeof code);
                others.push_back(code);
                break;
            }
            case D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RENDER_TARGET_FORMATS:
                std::memcpy(&targets, d, sizeof targets);
                break;
            default: break;
        }
        at = align_up(inner + size, alignof(void*));
    }
    if (!dynamic_cast<standin_root_signature*>(root) || !mesh || !valid_shader_bytecode(*mesh)) return E_INVALIDARG;
    for (const auto& code : others)
        if (!valid_optional_code(code)) return E_INVALIDARG;
    if (targets.NumRenderTargets > 8) return E_INVALIDARG;
    return finish_creation(standin_pipeline_state::graphics, digest, D3D12_CACHED_PIPELINE_STATE{},
                           "ID3D12Device2::CreatePipelineState(" + std::to_string(desc->SizeInBytes) + " bytes, " +
                               std::to_string(targets.NumRenderTargets) + " render targets",
                           riid, state);
}

pipeline_state_statistics pipeline_statistics() {
    return {graphics_created.load(), compute_created.load(), from_cached_blob.load(), rejected_blobs.load()};
}

void reset_pipeline_statistics() {
    graphics_created = 0;
    compute_created = 0;
    from_cached_blob = 0;
    rejected_blobs = 0;
}

}  // namespace platform::d3d12
