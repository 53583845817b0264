// Reflection of compiled shaders through the native reflection interfaces.
#include <stdexcept>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxc_compiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_compilation.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12::reflection {

namespace {

// The end of the buffer's last variable: the bytes the shader uses, not the
// native (padded) size.
std::uint32_t used_size(ID3D12ShaderReflectionConstantBuffer* buffer) {
    D3D12_SHADER_BUFFER_DESC desc{};
    if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || desc.Variables == 0) return 0;
    D3D12_SHADER_VARIABLE_DESC last{};
    auto* variable = buffer->GetVariableByIndex(desc.Variables - 1);
    if (variable == nullptr || FAILED(variable->GetDesc(&last))) return 0;
    return last.StartOffset + last.Size;
}

}  // namespace

dx_shader_reflection reflect_hlsl_shader(const shader_bytecode& bytecode, const dxc_compiler* compiler) {
    vq_platform::com_ptr<ID3D12ShaderReflection> native;
    if (bytecode.type == shader_bytecode_type::dxil) {
        if (compiler != nullptr)
            compiler->reflect_dxil_bytecode(bytecode.pointer(), static_cast<std::uint32_t>(bytecode.size()),
                                            IID_ID3D12ShaderReflection, reinterpret_cast<void**>(native.receive()));
        if (!native) throw std::runtime_error("DXIL bytecode cannot be reflected without the dxcompiler library");
    } else {
        VQ_GFX_CHECK_HRESULT(D3DReflect(bytecode.pointer(), bytecode.size(), IID_PPV_ARGS(native.receive())));
    }
    D3D12_SHADER_DESC desc{};
    VQ_GFX_CHECK_HRESULT(native->GetDesc(&desc));
    dx_shader_reflection_builder builder;
    const constant_buffer_size_lookup lookup = [&](const char* name) {
        return used_size(native->GetConstantBufferByName(name));
    };
    for (UINT i = 0; i < desc.BoundResources; ++i) {
        D3D12_SHADER_INPUT_BIND_DESC bind_desc{};
        VQ_GFX_CHECK_HRESULT(native->GetResourceBindingDesc(i, &bind_desc));
        reflect_binding(builder, bind_desc, lookup);
    }
    return builder.build();
}

}  // namespace vq_gfx::dx12::reflection
