#pragma once
// The shader-reflection object container reflection hands out for a code
// part, with the constant-buffer, variable and type objects it owns. It
// serves a reflected_shader record of its own, so it stays valid when the
// container reflection loads another container.
//
// Every GetDesc (and GetResourceBindingDesc, GetInputParameterDesc,
// GetOutputParameterDesc) can be made to fail with a fault named
// "<interface>::<method>", e.g. "ID3D12ShaderReflection::GetDesc".
#include <memory>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "platform/dxc/reflected_shader.hpp"

namespace platform::dxc {

class reflection_type_object;
class reflection_buffer_object;

class shader_reflection_object final : public platform::com::ref_counted<ID3D12ShaderReflection> {
public:
    explicit shader_reflection_object(reflected_shader shader);
    ~shader_reflection_object() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDesc(D3D12_SHADER_DESC* desc) override;
    ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) override;
    ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) override;
    HRESULT GetResourceBindingDesc(UINT index, D3D12_SHADER_INPUT_BIND_DESC* desc) override;
    HRESULT GetResourceBindingDescByName(LPCSTR name, D3D12_SHADER_INPUT_BIND_DESC* desc) override;
    HRESULT GetInputParameterDesc(UINT index, D3D12_SIGNATURE_PARAMETER_DESC* desc) override;
    HRESULT GetOutputParameterDesc(UINT index, D3D12_SIGNATURE_PARAMETER_DESC* desc) override;
    UINT GetThreadGroupSize(UINT* x, UINT* y, UINT* z) override;

private:
    reflected_shader shader_;
    std::vector<std::unique_ptr<reflection_buffer_object>> buffers_;
};

}  // namespace platform::dxc
