#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"

#include <algorithm>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/hashed_name.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxc_compiler.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {
namespace {

bool by_register(const dx_shader_binding& a, const dx_shader_binding& b) { return a.reg < b.reg; }

// The end of the buffer's last variable: the bytes the shader uses, not the
// padded size. A buffer without variables uses none.
std::uint32_t used_size_of(ID3D12ShaderReflectionConstantBuffer* buffer) {
    D3D12_SHADER_BUFFER_DESC desc{};
    if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || desc.Variables == 0) return 0;
    ID3D12ShaderReflectionVariable* last = buffer->GetVariableByIndex(desc.Variables - 1);
    D3D12_SHADER_VARIABLE_DESC variable{};
    if (last == nullptr || FAILED(last->GetDesc(&variable))) return 0;
    return variable.StartOffset + variable.Size;
}

void add_elements(dx_shader_reflection& reflection, const D3D12_SHADER_INPUT_BIND_DESC& bind, std::int32_t type,
                  const buffer_binding_info* info) {
    const vq_std::hashed_name name(bind.Name);
    for (UINT k = 0; k < bind.BindCount; ++k) {
        add_binding(reflection.bindings, bind.Name, static_cast<std::int32_t>(k), bind.Space, bind.BindPoint + k,
                    type);
        ++reflection.counts[type];
        if (info != nullptr) {
            reflection.bindings.buffer_info[binding_point(name, static_cast<std::int32_t>(k))] = *info;
            ++reflection.buffer_count;
        }
    }
}

}  // namespace

buffer_binding_info constant_buffer_info(std::uint32_t used_size) {
    // Constant buffers are placed at multiples of 256 bytes.
    return {2, 1, used_size, (used_size + 255u) / 256u * 256u, 256, false};
}
buffer_binding_info structured_buffer_info(std::uint32_t stride) { return {1, 2, stride, stride, 1, false}; }
buffer_binding_info typed_buffer_info() { return {0, 0, 0, 0, 0, false}; }
buffer_binding_info byte_address_buffer_info() { return {0, 0, 0, 0, 0, true}; }

void add_binding(dx_shader_bindings& bindings, const std::string& name, std::int32_t array_index,
                 std::uint32_t space, std::uint32_t number, std::int32_t type) {
    bindings.bindings.push_back({binding_point(vq_std::hashed_name(name.c_str()), array_index),
                                 dx_typed_register{type, space, number, 0}});
    std::stable_sort(bindings.bindings.begin(), bindings.bindings.end(), by_register);
}

void merge_bindings(dx_shader_bindings& combined, const dx_shader_bindings& shader) {
    auto& list = combined.bindings;
    list.insert(list.end(), shader.bindings.begin(), shader.bindings.end());
    std::stable_sort(list.begin(), list.end(), by_register);
    list.erase(std::unique(list.begin(), list.end(),
                           [](const dx_shader_binding& a, const dx_shader_binding& b) {
                               return a.reg == b.reg && a.point == b.point;
                           }),
               list.end());
    combined.register_map.clear();
    for (std::uint32_t i = 0; i < list.size();) {
        std::uint32_t end = i + 1;
        while (end < list.size() && list[end].reg == list[i].reg) ++end;
        combined.register_map[list[i].reg] = {i, end - i};
        i = end;
    }
    // Information combined earlier wins.
    for (const auto& entry : shader.buffer_info) combined.buffer_info.insert(entry);
}

void reflect_resource(dx_shader_reflection& reflection, const D3D12_SHADER_INPUT_BIND_DESC& bind,
                      const std::function<std::uint32_t(const char* name)>& used_size) {
    switch (bind.Type) {
        case D3D_SIT_CBUFFER: {
            const buffer_binding_info info = constant_buffer_info(used_size(bind.Name));
            add_elements(reflection, bind, register_type_constant_buffer, &info);
            return;
        }
        case D3D_SIT_TBUFFER: VQ_GFX_FAIL("Unsupported shader input_bind type.");
        case D3D_SIT_TEXTURE: {
            const buffer_binding_info info = typed_buffer_info();
            add_elements(reflection, bind, register_type_shader_resource,
                         bind.Dimension == D3D_SRV_DIMENSION_BUFFER ? &info : nullptr);
            return;
        }
        case D3D_SIT_SAMPLER: add_elements(reflection, bind, register_type_sampler, nullptr); return;
        case D3D_SIT_UAV_RWTYPED: {
            const buffer_binding_info info = typed_buffer_info();
            add_elements(reflection, bind, register_type_unordered_access,
                         bind.Dimension == D3D_SRV_DIMENSION_BUFFER ? &info : nullptr);
            return;
        }
        case D3D_SIT_STRUCTURED:
        case D3D_SIT_UAV_RWSTRUCTURED: {
            // The reflection reports a structure's stride in NumSamples.
            const buffer_binding_info info = structured_buffer_info(bind.NumSamples);
            add_elements(reflection, bind,
                         bind.Type == D3D_SIT_STRUCTURED ? register_type_shader_resource
                                                         : register_type_unordered_access,
                         &info);
            return;
        }
        case D3D_SIT_BYTEADDRESS:
        case D3D_SIT_UAV_RWBYTEADDRESS: {
            const buffer_binding_info info = byte_address_buffer_info();
            add_elements(reflection, bind,
                         bind.Type == D3D_SIT_BYTEADDRESS ? register_type_shader_resource
                                                          : register_type_unordered_access,
                         &info);
            return;
        }
        case D3D_SIT_UAV_APPEND_STRUCTURED: VQ_GFX_FAIL("Unsupported shader input_bind type.");
        case D3D_SIT_UAV_CONSUME_STRUCTURED: VQ_GFX_FAIL("Unsupported shader input_bind type.");
        case D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER: VQ_GFX_FAIL("Unsupported shader input_bind type.");
        default: break;
    }
    VQ_GFX_FAIL("Unsupported shader input_bind type.");
}

namespace reflection {

dx_shader_reflection reflect_hlsl_shader(const shader_bytecode& bytecode, const dxc_compiler* compiler) {
    vq_platform::com_ptr<ID3D12ShaderReflection> native;
    if (bytecode.type == shader_bytecode_type::dxil) {
        // DXIL is read only through a loaded compiler library.
        VQ_GFX_CHECK(compiler != nullptr && compiler->available());
        compiler->reflect_dxil_bytecode(bytecode.pointer(), static_cast<unsigned int>(bytecode.size()), native);
    } else {
        VQ_GFX_CHECK_NATIVE(D3DReflect( bytecode.pointer(), bytecode.size(), IID_PPV_ARGS(native.receive())));
    }
    D3D12_SHADER_DESC desc{};
    VQ_GFX_CHECK_NATIVE(native->GetDesc(&desc));
    dx_shader_reflection result;
    const auto used_size = [&](const char* name) { return used_size_of(native->GetConstantBufferByName(name)); };
    for (UINT i = 0; i < desc.BoundResources; ++i) {
        D3D12_SHADER_INPUT_BIND_DESC bind_desc{};
        VQ_GFX_CHECK_NATIVE(native->GetResourceBindingDesc(i, &bind_desc));
        reflect_resource(result, bind_desc, used_size);
    }
    return result;
}

}  // namespace reflection

}  // namespace mesh
}  // namespace vq_gfx::dx12
