#include "engine/zel/dx/dx_shader_reflection.hpp"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/shader_reflection_builder.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"

namespace zel::graphics::dx {
namespace {

// Reports name this source and fixed lines, so that reports from released
// builds stay comparable with each other.
constexpr const char* reflection_source = "engine/zel/dx/dx_shader_reflection";
constexpr int shader_desc_line = 51;
constexpr int binding_desc_line = 61;
constexpr int buffer_desc_line = 82;
constexpr int struct_type_desc_line = 102;
constexpr int member_type_desc_line = 116;
constexpr int variable_desc_line = 150;
constexpr int input_parameter_desc_line = 167;
constexpr int unsupported_type_line = 256;

struct reflected_constant {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// A constant buffer as reflected; empty when a lookup found nothing.
struct constant_buffer_record {
    std::string name;
    std::uint32_t variable_count = 0;
    std::vector<reflected_constant> variables;
};

using register_key = std::pair<std::int32_t, std::int32_t>;  // space, register

struct native_reflection_info {
    D3D12_SHADER_DESC desc{};
    std::vector<D3D12_SHADER_INPUT_BIND_DESC> bindings;
    std::map<std::string, register_key> constant_buffer_bindings;
    std::map<register_key, constant_buffer_record> constant_buffers;
    std::vector<D3D12_SIGNATURE_PARAMETER_DESC> input_parameters;
};

// Bytes of a member of a structure-typed buffer, by the member's type.
std::uint32_t member_size(const D3D12_SHADER_TYPE_DESC& type) {
    if (type.Class == D3D_SVC_STRUCT) return type.Elements * type.Columns * type.Rows * 4;
    if (type.Elements != 0) return type.Elements * type.Rows * 16;
    switch (type.Class) {
        case D3D_SVC_MATRIX_ROWS: return type.Rows * 16;
        case D3D_SVC_VECTOR: return type.Columns * 4;
        case D3D_SVC_SCALAR: return 4;
        default: return 0;
    }
}

// A buffer reflected under "$$<name>" holds one structure; its constants
// are that structure's members.
void read_structure_members(ID3D12ShaderReflectionConstantBuffer* native_buffer, constant_buffer_record& record) {
    ID3D12ShaderReflectionType* base_struct_type = native_buffer->GetVariableByIndex(0)->GetType();
    D3D12_SHADER_TYPE_DESC base_struct_type_desc{};
    check_call(base_struct_type->GetDesc(&base_struct_type_desc), reflection_source, struct_type_desc_line,
               __PRETTY_FUNCTION__, "base_struct_type->GetDesc(&base_struct_type_desc)");
    record.variable_count = base_struct_type_desc.Members;
    record.variables.clear();
    for (UINT j = 0; j < base_struct_type_desc.Members; ++j) {
        const char* member_name = base_struct_type->GetMemberTypeName(j);
        ID3D12ShaderReflectionType* member_type = base_struct_type->GetMemberTypeByIndex(j);
        D3D12_SHADER_TYPE_DESC member_type_desc{};
        check_call(member_type->GetDesc(&member_type_desc), reflection_source, member_type_desc_line,
                   __PRETTY_FUNCTION__, "member_type->GetDesc(&member_type_desc)");
        record.variables.push_back(
            {member_name ? member_name : "", member_type_desc.Offset, member_size(member_type_desc)});
    }
}

void read_variables(ID3D12ShaderReflectionConstantBuffer* native_buffer, const D3D12_SHADER_BUFFER_DESC& buffer_desc,
                    constant_buffer_record& record) {
    record.variable_count = buffer_desc.Variables;
    record.variables.clear();
    for (UINT j = 0; j < buffer_desc.Variables; ++j) {
        ID3D12ShaderReflectionVariable* native_variable = native_buffer->GetVariableByIndex(j);
        D3D12_SHADER_VARIABLE_DESC variable_desc{};
        check_call(native_variable->GetDesc(&variable_desc), reflection_source, variable_desc_line, __PRETTY_FUNCTION__,
                   "native_variable->GetDesc(&variable_desc)");
        record.variables.push_back(
            {variable_desc.Name ? variable_desc.Name : "", variable_desc.StartOffset, variable_desc.Size});
    }
}

void extract_native(ID3D12ShaderReflection* native, native_reflection_info& info) {
    check_call(native->GetDesc(&info.desc), reflection_source, shader_desc_line, __PRETTY_FUNCTION__,
               "native->GetDesc(&info.desc)");

    info.bindings.assign(info.desc.BoundResources, D3D12_SHADER_INPUT_BIND_DESC{});
    for (UINT i = 0; i < info.desc.BoundResources; ++i) {
        check_call(native->GetResourceBindingDesc(i, &info.bindings[i]), reflection_source, binding_desc_line,
                   __PRETTY_FUNCTION__, "native->GetResourceBindingDesc(i, &info.bindings[i])");
        const D3D12_SHADER_INPUT_BIND_DESC& binding = info.bindings[i];
        if (binding.Type == D3D_SIT_CBUFFER)
            info.constant_buffer_bindings[binding.Name ? binding.Name : ""] = {
                static_cast<std::int32_t>(binding.Space), static_cast<std::int32_t>(binding.BindPoint)};
    }

    for (UINT i = 0; i < info.desc.ConstantBuffers; ++i) {
        ID3D12ShaderReflectionConstantBuffer* native_buffer = native->GetConstantBufferByIndex(i);
        D3D12_SHADER_BUFFER_DESC buffer_desc{};
        check_call(native_buffer->GetDesc(&buffer_desc), reflection_source, buffer_desc_line, __PRETTY_FUNCTION__,
                   "native_buffer->GetDesc(&buffer_desc)");
        if (buffer_desc.Type != D3D_CT_CBUFFER) continue;

        const std::string reflected_name = buffer_desc.Name ? buffer_desc.Name : "";
        std::string key_name = reflected_name;
        const bool structured = key_name.size() > 2 && key_name.compare(0, 2, "$$") == 0;
        if (structured) key_name.erase(0, 2);
        const register_key key = info.constant_buffer_bindings.try_emplace(key_name, register_key{0, 0}).first->second;
        constant_buffer_record& record = info.constant_buffers[key];
        record.name = reflected_name;
        if (structured) read_structure_members(native_buffer, record);
        else read_variables(native_buffer, buffer_desc, record);
    }

    info.input_parameters.assign(info.desc.InputParameters, D3D12_SIGNATURE_PARAMETER_DESC{});
    for (UINT i = 0; i < info.desc.InputParameters; ++i)
        check_call(native->GetInputParameterDesc(i, &info.input_parameters[i]), reflection_source,
                   input_parameter_desc_line, __PRETTY_FUNCTION__,
                   "native->GetInputParameterDesc(i, &info.input_parameters[i])");
}

std::shared_ptr<constant_buffer_reflection> describe_constant_buffer(symbol_table& symbols,
                                                                     const constant_buffer_record& record) {
    constant_buffer_reflection_builder builder(symbols, constant_buffer_layout::directx);
    builder.set_name(record.name);
    for (const reflected_constant& variable : record.variables)
        builder.add_entry(variable.name, static_cast<std::int32_t>(variable.offset),
                          static_cast<std::int32_t>(variable.size));
    return builder.build();
}

}  // namespace

std::unique_ptr<shader_reflection> build_shader_reflection(symbol_table& symbols, ID3D12ShaderReflection* native) {
    native_reflection_info info;
    extract_native(native, info);

    shader_reflection_builder builder(symbols);
    builder.m_temp_register_count = info.desc.TempRegisterCount;
    builder.m_temp_array_count = info.desc.TempArrayCount;
    builder.reserve_constant_buffers(info.desc.ConstantBuffers);

    for (const D3D12_SHADER_INPUT_BIND_DESC& binding : info.bindings) {
        const std::string name = binding.Name ? binding.Name : "";
        const auto bind_point = static_cast<std::int32_t>(binding.BindPoint);
        const auto bind_count = static_cast<std::int32_t>(binding.BindCount);
        switch (binding.Type) {
            case D3D_SIT_CBUFFER: {
                const register_key key{static_cast<std::int32_t>(binding.Space), bind_point};
                builder.add_constant_buffer(name, bind_point, bind_count,
                                            describe_constant_buffer(symbols, info.constant_buffers[key]));
                break;
            }
            case D3D_SIT_TBUFFER:
            case D3D_SIT_TEXTURE:
            case D3D_SIT_STRUCTURED:
            case D3D_SIT_BYTEADDRESS: builder.add_shader_resource(name, bind_point, bind_count); break;
            case D3D_SIT_SAMPLER: builder.add_sampler(name, bind_point, bind_count); break;
            case D3D_SIT_UAV_RWTYPED:
            case D3D_SIT_UAV_RWSTRUCTURED:
            case D3D_SIT_UAV_RWBYTEADDRESS:
            case D3D_SIT_UAV_APPEND_STRUCTURED:
            case D3D_SIT_UAV_CONSUME_STRUCTURED:
            case D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER:
                builder.add_unordered_access(name, bind_point, bind_count);
                break;
            default:
                throw dx_error(reflection_source, unsupported_type_line, __PRETTY_FUNCTION__, "None",
                               "zel::graphics::dx::dx_shader_reflection: Unsupported shader input_bind type.");
        }
    }

    input_layout_builder layout(symbols, static_cast<std::int32_t>(info.desc.InputParameters));
    for (const D3D12_SIGNATURE_PARAMETER_DESC& parameter : info.input_parameters)
        layout.add_element(parameter.SemanticName ? parameter.SemanticName : "",
                           static_cast<std::int32_t>(parameter.SemanticIndex), 0, 0, false, 0);
    builder.m_input_elements = std::make_unique<input_layout_desc>();
    layout.build(*builder.m_input_elements);

    return builder.build();
}

}  // namespace zel::graphics::dx
