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

// The native reflection `Interface` of DXIL bytecode, through the DXC
// wrapper's container reflection.
template <class Interface>
vq_platform::com_ptr<Interface> reflect_dxil(const shader_bytecode& bytecode, const dxc_compiler* compiler) {
    vq_platform::com_ptr<Interface> native;
    if (compiler != nullptr)
        compiler->reflect_dxil_bytecode(bytecode.pointer(), static_cast<std::uint32_t>(bytecode.size()),
                                        platform::com::interface_id<Interface>,
                                        reinterpret_cast<void**>(native.receive()));
    if (!native) throw std::runtime_error("DXIL bytecode cannot be reflected without the dxcompiler library");
    return native;
}

}  // namespace

dx_shader_reflection reflect_hlsl_shader(const shader_bytecode& bytecode, const dxc_compiler* compiler) {
    vq_platform::com_ptr<ID3D12ShaderReflection> native;
    if (bytecode.type == shader_bytecode_type::dxil) {
        native = reflect_dxil<ID3D12ShaderReflection>(bytecode, compiler);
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

dx_shader_reflection reflect_hlsl_library(const shader_bytecode& bytecode, const dxc_compiler* compiler) {
    // Libraries need shader model 6.3, which only DXIL holds: the legacy
    // compiler makes no library bytecode to reflect.
    if (bytecode.type != shader_bytecode_type::dxil)
        throw std::runtime_error("Only DXIL bytecode holds a shader library");
    const auto native = reflect_dxil<ID3D12LibraryReflection>(bytecode, compiler);
    D3D12_LIBRARY_DESC lib_desc{};
    VQ_GFX_CHECK_HRESULT(native->GetDesc(&lib_desc));
    dx_shader_reflection_builder builder;
    for (UINT f = 0; f < lib_desc.FunctionCount; ++f) {
        ID3D12FunctionReflection* function_reflection = native->GetFunctionByIndex(static_cast<int>(f));
        if (function_reflection == nullptr) continue;
        D3D12_FUNCTION_DESC function_desc{};
        // As for the library, a description that cannot be read counts as
        // one without resources.
        if (FAILED(function_reflection->GetDesc(&function_desc))) continue;
        const constant_buffer_size_lookup lookup = [&](const char* name) {
            return used_size(function_reflection->GetConstantBufferByName(name));
        };
        // A resource used by several functions is added once per function.
        for (UINT i = 0; i < function_desc.BoundResources; ++i) {
            D3D12_SHADER_INPUT_BIND_DESC bind_desc{};
            VQ_GFX_CHECK_HRESULT(function_reflection->GetResourceBindingDesc(i, &bind_desc));
            reflect_binding(builder, bind_desc, lookup);
        }
    }
    return builder.build();
}

}  // namespace vq_gfx::dx12::reflection
