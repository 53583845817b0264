#pragma once
// The Direct3D 11 reflection object: the DXC stand-in's reflection object
// (constant buffers, variables, types, signatures) seen through the
// Direct3D 11 interface, with the fuller shader description of Direct3D 11.
#include <optional>
#include <string>
#include <vector>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/dxc/reflected_shader.hpp"

namespace platform::d3dcompiler {

// The counts a test set, if any.
std::optional<instruction_counts> reported_instruction_counts();

class reflection_object final : public com::ref_counted<ID3D11ShaderReflection> {
public:
    reflection_object(const dxc::reflected_shader& shader, const instruction_counts& counts);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDesc(D3D11_SHADER_DESC* desc) override;
    ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) override;
    ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) override;
    HRESULT GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc) override;
    HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) override;
    HRESULT GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) override;
    HRESULT GetResourceBindingDescByName(LPCSTR name, D3D11_SHADER_INPUT_BIND_DESC* desc) override;
    UINT GetThreadGroupSize(UINT* x, UINT* y, UINT* z) override;

protected:
    ~reflection_object() override;

private:
    static D3D11_SHADER_INPUT_BIND_DESC narrow(const D3D12_SHADER_INPUT_BIND_DESC& desc);

    ID3D12ShaderReflection* inner_;
    D3D11_SHADER_DESC desc_{};
    std::string creator_ = "Headless HLSL Compiler (glslang)";
};

}  // namespace platform::d3dcompiler
