#include "platform/d3dcompiler/reflection_object.hpp"

#include "platform/dxc/shader_reflection_object.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3dcompiler {

reflection_object::reflection_object(const dxc::reflected_shader& shader, const instruction_counts& counts)
    : inner_(new dxc::shader_reflection_object(shader)) {
    D3D12_SHADER_DESC inner{};
    inner_->GetDesc(&inner);
    D3D11_SHADER_DESC& d = desc_;
    d.Version = inner.Version;
    d.Creator = creator_.c_str();
    d.Flags = inner.Flags;
    d.ConstantBuffers = inner.ConstantBuffers;
    d.BoundResources = inner.BoundResources;
    d.InputParameters = inner.InputParameters;
    d.OutputParameters = inner.OutputParameters;
    d.TempRegisterCount = inner.TempRegisterCount;
    d.TempArrayCount = inner.TempArrayCount;
    d.TextureNormalInstructions = counts.texture_normal;
    d.TextureLoadInstructions = counts.texture_load;
    d.TextureCompInstructions = counts.texture_comp;
    d.TextureBiasInstructions = counts.texture_bias;
    d.TextureGradientInstructions = counts.texture_gradient;
    d.FloatInstructionCount = counts.float_instructions;
    d.IntInstructionCount = counts.int_instructions;
    d.UintInstructionCount = counts.uint_instructions;
    d.StaticFlowControlCount = counts.static_flow_control;
    d.DynamicFlowControlCount = counts.dynamic_flow_control;
    d.MacroInstructionCount = counts.macro_instructions;
    d.ArrayInstructionCount = counts.array_instructions;
    d.CutInstructionCount = counts.cut_instructions;
    d.EmitInstructionCount = counts.emit_instructions;
    d.cBarrierInstructions = counts.barrier_instructions;
    d.cInterlockedInstructions = counts.interlocked_instructions;
    d.cTextureStoreInstructions = counts.texture_store_instructions;
    // Every counted instruction and the closing return.
    d.InstructionCount = d.TextureNormalInstructions + d.TextureLoadInstructions + d.TextureCompInstructions +
                         d.TextureBiasInstructions + d.TextureGradientInstructions + d.FloatInstructionCount +
                         d.IntInstructionCount + d.UintInstructionCount + d.StaticFlowControlCount +
                         d.DynamicFlowControlCount + d.MacroInstructionCount + d.ArrayInstructionCount +
                         d.CutInstructionCount + d.EmitInstructionCount + d.cBarrierInstructions +
                         d.cInterlockedInstructions + d.cTextureStoreInstructions + 1;
}

reflection_object::~reflection_object() { inner_->Release(); }

HRESULT reflection_object::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D11ShaderReflection>(this, riid, object);
}

HRESULT reflection_object::GetDesc(D3D11_SHADER_DESC* desc) {
    if (auto fault = platform::take_fault("ID3D11ShaderReflection::GetDesc")) return static_cast<HRESULT>(*fault);
    if (!desc) return E_INVALIDARG;
    *desc = desc_;
    return S_OK;
}

ID3D11ShaderReflectionConstantBuffer* reflection_object::GetConstantBufferByIndex(UINT index) {
    return inner_->GetConstantBufferByIndex(index);
}

ID3D11ShaderReflectionConstantBuffer* reflection_object::GetConstantBufferByName(LPCSTR name) {
    return inner_->GetConstantBufferByName(name);
}

D3D11_SHADER_INPUT_BIND_DESC reflection_object::narrow(const D3D12_SHADER_INPUT_BIND_DESC& d) {
    return {d.Name, d.Type, d.BindPoint, d.BindCount, d.uFlags, d.ReturnType, d.Dimension, d.NumSamples};
}

HRESULT reflection_object::GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc) {
    if (auto fault = platform::take_fault("ID3D11ShaderReflection::GetResourceBindingDesc"))
        return static_cast<HRESULT>(*fault);
    if (!desc) return E_INVALIDARG;
    D3D12_SHADER_INPUT_BIND_DESC inner{};
    if (HRESULT hr = inner_->GetResourceBindingDesc(index, &inner); hr != S_OK) return hr;
    *desc = narrow(inner);
    return S_OK;
}

HRESULT reflection_object::GetResourceBindingDescByName(LPCSTR name, D3D11_SHADER_INPUT_BIND_DESC* desc) {
    if (auto fault = platform::take_fault("ID3D11ShaderReflection::GetResourceBindingDescByName"))
        return static_cast<HRESULT>(*fault);
    if (!desc) return E_INVALIDARG;
    D3D12_SHADER_INPUT_BIND_DESC inner{};
    if (HRESULT hr = inner_->GetResourceBindingDescByName(name, &inner); hr != S_OK) return hr;
    *desc = narrow(inner);
    return S_OK;
}

HRESULT reflection_object::GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) {
    if (auto fault = platform::take_fault("ID3D11ShaderReflection::GetInputParameterDesc"))
        return static_cast<HRESULT>(*fault);
    return inner_->GetInputParameterDesc(index, desc);
}

HRESULT reflection_object::GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) {
    if (auto fault = platform::take_fault("ID3D11ShaderReflection::GetOutputParameterDesc"))
        return static_cast<HRESULT>(*fault);
    return inner_->GetOutputParameterDesc(index, desc);
}

UINT reflection_object::GetThreadGroupSize(UINT* x, UINT* y, UINT* z) { return inner_->GetThreadGroupSize(x, y, z); }

}  // namespace platform::d3dcompiler

namespace {

// The first code part of a container, with what reflection needs.
std::optional<platform::dxc::code_part> first_code_part(LPCVOID data, SIZE_T size) {
    if (!data) return std::nullopt;
    const auto parts = platform::dxc::read_shader_container(data, size);
    if (!parts) return std::nullopt;
    for (std::size_t i = 0; i < parts->size(); ++i)
        if (auto code = platform::dxc::read_code_part(*parts, i); code && !code->words.empty()) return code;
    return std::nullopt;
}

}  // namespace

HRESULT D3DReflect(LPCVOID data, SIZE_T size, REFIID riid, void** reflector) {
    using namespace platform::d3dcompiler;
    if (!reflector) return E_INVALIDARG;
    *reflector = nullptr;
    if (auto fault = platform::take_fault("D3DReflect")) return static_cast<HRESULT>(*fault);
    const bool d3d12 = riid == __uuidof(ID3D12ShaderReflection);
    if (riid != __uuidof(ID3D11ShaderReflection) && !d3d12) return E_NOINTERFACE;
    const auto code = first_code_part(data, size);
    if (!code) return E_INVALIDARG;
    try {
        if (d3d12) {
            // Direct3D 12 programs reflect the same code through the
            // Direct3D 12 interface.
            *reflector = static_cast<ID3D12ShaderReflection*>(new platform::dxc::shader_reflection_object(
                platform::dxc::reflect_spirv(code->words, code->shifts, code->declarations)));
            return S_OK;
        }
        const auto counts = reported_instruction_counts().value_or(count_instructions(code->words));
        auto* reflection =
            new reflection_object(platform::dxc::reflect_spirv(code->words, code->shifts, code->declarations), counts);
        *reflector = static_cast<ID3D11ShaderReflection*>(reflection);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_INVALIDARG;  // bytes from a file that are no valid SPIR-V
    }
}
