#include "engine/zel/dx/dx_pso_compiler.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_input_layout.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/state_objects.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program.hpp"

namespace zel::graphics::dx {
namespace {

constexpr const char* source_path = "engine/zel/dx/dx_pso_creation_task";
constexpr const char* graphics_function =
    "void __cdecl zel::graphics::dx::dx_pso_compiler::compile(const struct "
    "zel::graphics::graphics_pipeline_state_desc &,class zel::graphics::pipeline_state &) const";
constexpr const char* compute_function =
    "void __cdecl zel::graphics::dx::dx_pso_compiler::compile(const struct "
    "zel::graphics::compute_pipeline_state_desc &,class zel::graphics::pipeline_state &) const";

// What differs between the graphics and the compute path: texts and lines
// of their errors and the native creation call.
struct creation_texts {
    const char* function;
    const char* message;
    const char* create_call;
    int missing_blob_line;
    int failed_line;
    int cached_blob_line;
};

constexpr creation_texts graphics_texts{
    graphics_function, "CreateGraphicsPipelineState()",
    "m_device->CreateGraphicsPipelineState( &native_desc, IID_PPV_ARGS(native.receive()))", 255, 262, 270};
constexpr creation_texts compute_texts{
    compute_function, "CreateComputePipelineState()",
    "m_device->CreateComputePipelineState( &native_desc, IID_PPV_ARGS(native.receive()))", 313, 320, 328};

HRESULT create_native(ID3D12Device* device, const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc,
                      ID3D12PipelineState** native) {
    return device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(native));
}

HRESULT create_native(ID3D12Device* device, const D3D12_COMPUTE_PIPELINE_STATE_DESC& desc,
                      ID3D12PipelineState** native) {
    return device->CreateComputePipelineState(&desc, IID_PPV_ARGS(native));
}

D3D12_SHADER_BYTECODE stage_code(const shading_program& program, shading_program::slot slot) {
    const stage_shader* shader = program.stage(slot);
    const native_shader* record = shader ? shader->native() : nullptr;
    if (!record || !record->bytecode) return {nullptr, 0};
    return {record->bytecode->data(), record->bytecode->size()};
}

D3D12_BLEND_DESC default_blend_desc() {
    blend_desc desc;
    desc.alpha_to_coverage_off = 1;
    desc.independent_blend_off = 1;
    for (render_target_blend_desc& target : desc.render_targets) target = {1, 2, 1, 1, 2, 1, 1, 15};
    return native_blend_desc(desc);
}

D3D12_RASTERIZER_DESC default_rasterizer_desc() {
    rasterizer_desc desc;
    desc.multisample_off = 1;
    desc.antialiased_line_off = 1;
    return native_rasterizer_desc(desc);
}

D3D12_DEPTH_STENCIL_DESC default_depth_stencil_desc() {
    D3D12_DEPTH_STENCIL_DESC desc{};
    desc.DepthEnable = TRUE;
    desc.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ALL;
    desc.DepthFunc = 2;  // less
    desc.StencilEnable = TRUE;
    desc.StencilReadMask = 0xFF;
    desc.StencilWriteMask = 0xFF;
    desc.FrontFace = {1, 1, 1, 8};  // keep, keep, keep, always
    desc.BackFace = desc.FrontFace;
    return desc;
}

// The stream-output entries of a program in native form; the semantic
// names point into the program's declaration.
struct native_stream_output {
    std::vector<D3D12_SO_DECLARATION_ENTRY> entries;
    std::vector<UINT> strides;
};

native_stream_output stream_output_of(const shading_program& program) {
    native_stream_output out;
    const stream_output_declaration& declaration = program.stream_output();
    if (declaration.entries.empty()) return out;
    for (const stream_output_entry& e : declaration.entries)
        out.entries.push_back({static_cast<UINT>(e.stream), e.semantic_name.c_str(),
                               static_cast<UINT>(e.semantic_index), static_cast<BYTE>(e.start_component),
                               static_cast<BYTE>(e.component_count), static_cast<BYTE>(e.output_slot)});
    out.strides.assign(declaration.strides.begin(), declaration.strides.end());
    return out;
}

ID3D12RootSignature* root_of(const root_signature* signature, ID3D12RootSignature* fallback) {
    return signature ? static_cast<ID3D12RootSignature*>(signature->native_object()) : fallback;
}

// Loads the blob of `path` into the description, creates the state (again
// without the blob when the driver refuses it), writes a fresh blob when
// none was usable and hands the object to `target`.
template <class NativeDesc>
void create_with_cache(ID3D12Device* device, NativeDesc& native_desc, const std::string& path,
                       const creation_texts& texts, pipeline_state& target) {
    shader_bytecode cached;
    if (!path.empty()) cached = shader_bytecode::load(path);
    // An empty file (an interrupted write, a full disk) holds nothing to
    // reuse: treat it as missing so it is written again, not kept forever.
    if (cached.empty()) cached.name.clear();
    native_desc.CachedPSO = {cached.empty() ? nullptr : cached.data(), cached.size()};

    com_ptr<ID3D12PipelineState> native;
    HRESULT result = create_native(device, native_desc, native.receive());
    if (result == E_INVALIDARG) {
        if (native_desc.CachedPSO.pCachedBlob == nullptr)
            throw dx_error(source_path, texts.missing_blob_line, texts.function,
                           "native_desc.CachedPSO.pCachedBlob != nullptr", texts.message);
        // The driver refused the stored blob: build without it and replace
        // the file.
        cached = shader_bytecode();
        native_desc.CachedPSO = {nullptr, 0};
        result = create_native(device, native_desc, native.receive());
    }
    if (result != S_OK) throw function_error(result, source_path, texts.failed_line, texts.function, texts.create_call);

    if (!path.empty() && cached.name.empty()) {
        com_ptr<ID3DBlob> native_blob;
        const HRESULT blob_result = native->GetCachedBlob(native_blob.receive());
        if (blob_result != S_OK)
            throw function_error(blob_result, source_path, texts.cached_blob_line, texts.function,
                                 "native->GetCachedBlob(native_blob.receive())");
        const shader_bytecode fresh(native_blob->GetBufferPointer(), native_blob->GetBufferSize(), path);
        boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
        fresh.save();
    }
    // The state keeps a reference of its own; ours goes with `native`.
    native->AddRef();
    target.set_native(native.get());
}

}  // namespace

dx_pso_compiler::dx_pso_compiler(ID3D12Device* device, std::uint32_t node_count, const std::string& cache_root,
                                 bool cache_enabled, ID3D12RootSignature* default_root_signature)
    : m_device(device),
      m_node_mask((1u << node_count) - 1),
      m_cache_folder(cache_root + "/pso_cache"),
      m_cache_enabled(cache_enabled),
      m_default_root_signature(default_root_signature) {}

std::string dx_pso_compiler::cache_path(const std::string& name) const {
    if (!m_cache_enabled || name.empty()) return {};
    // Names are relative paths below the cache folder; one that would lead
    // out of it never becomes a file name.
    const boost::filesystem::path relative(name);
    if (relative.has_root_directory() || relative.has_root_name()) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    return m_cache_folder + "/" + name;
}

void dx_pso_compiler::compile(const graphics_pipeline_state_desc& desc, pipeline_state& target) const {
    ZEL_GRAPHICS_CHECK_MESSAGE(desc.program != nullptr, "A graphics pipeline state needs a program.");
    const shading_program& program = *desc.program;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC native_desc{};
    native_desc.pRootSignature = root_of(desc.root_signature, m_default_root_signature);
    native_desc.VS = stage_code(program, shading_program::vertex_slot);
    native_desc.HS = stage_code(program, shading_program::hull_slot);
    native_desc.DS = stage_code(program, shading_program::domain_slot);
    native_desc.GS = stage_code(program, shading_program::geometry_slot);
    native_desc.PS = stage_code(program, shading_program::pixel_slot);
    const native_stream_output stream_output = stream_output_of(program);
    if (!stream_output.entries.empty())
        native_desc.StreamOutput = {stream_output.entries.data(), static_cast<UINT>(stream_output.entries.size()),
                                    stream_output.strides.data(), static_cast<UINT>(stream_output.strides.size()), 0};
    native_desc.BlendState = desc.blend_state ? desc.blend_state->native().desc : default_blend_desc();
    native_desc.RasterizerState =
        desc.rasterizer_state ? desc.rasterizer_state->native().desc : default_rasterizer_desc();
    native_desc.DepthStencilState =
        desc.depth_stencil_state ? desc.depth_stencil_state->native().desc : default_depth_stencil_desc();
    native_desc.SampleMask = desc.sample_mask;
    native_desc.PrimitiveTopologyType = static_cast<D3D12_PRIMITIVE_TOPOLOGY_TYPE>(desc.primitive_topology_type);
    // A count outside 0..8 would index past the native array.
    ZEL_GRAPHICS_CHECK(desc.render_target_count >= 0 &&
                       desc.render_target_count <= graphics_pipeline_state_desc::max_render_targets);
    native_desc.NumRenderTargets = static_cast<UINT>(desc.render_target_count);
    for (std::int32_t i = 0; i < desc.render_target_count; ++i)
        native_desc.RTVFormats[i] = static_cast<DXGI_FORMAT>(desc.render_target_formats[static_cast<std::size_t>(i)]);
    native_desc.DSVFormat = static_cast<DXGI_FORMAT>(desc.depth_stencil_format);
    native_desc.SampleDesc = {static_cast<UINT>(desc.sample_count), static_cast<UINT>(desc.sample_quality)};
    if (const auto* layout = dynamic_cast<const dx_input_layout*>(desc.input_layout))
        native_desc.InputLayout = layout->m_native_desc;
    native_desc.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    native_desc.NodeMask = m_node_mask;
    native_desc.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;
    create_with_cache(m_device, native_desc, cache_path(desc.name), graphics_texts, target);
}

void dx_pso_compiler::compile(const compute_pipeline_state_desc& desc, pipeline_state& target) const {
    ZEL_GRAPHICS_CHECK_MESSAGE(desc.program != nullptr, "A compute pipeline state needs a program.");
    D3D12_COMPUTE_PIPELINE_STATE_DESC native_desc{};
    native_desc.pRootSignature = root_of(desc.root_signature, m_default_root_signature);
    native_desc.CS = stage_code(*desc.program, shading_program::compute_slot);
    native_desc.NodeMask = m_node_mask;
    native_desc.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;
    create_with_cache(m_device, native_desc, cache_path(desc.name), compute_texts, target);
}

}  // namespace zel::graphics::dx
