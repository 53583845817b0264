#pragma once
// What reflection reports of one compiled shader, as plain values: the
// shader-reflection object serves its interface from a copy of this record,
// so it does not depend on the container it came from.
//
// The descriptions' name pointers are left null here; the serving objects
// point them at the strings beside them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/dxc/shader_declarations.hpp"

namespace platform::dxc {

struct reflected_type {
    D3D12_SHADER_TYPE_DESC desc{};
    std::string name;  // "float3", "float4x4", a structure's name
    std::vector<std::string> member_names;
    std::vector<reflected_type> members;
};

struct reflected_variable {
    D3D12_SHADER_VARIABLE_DESC desc{};
    std::string name;
    reflected_type type;
};

struct reflected_buffer {
    D3D12_SHADER_BUFFER_DESC desc{};
    std::string name;
    std::vector<reflected_variable> variables;
};

struct reflected_binding {
    D3D12_SHADER_INPUT_BIND_DESC desc{};
    std::string name;
};

struct reflected_parameter {
    D3D12_SIGNATURE_PARAMETER_DESC desc{};
    std::string semantic_name;
};

struct reflected_shader {
    D3D12_SHADER_DESC desc{};
    std::vector<reflected_binding> bindings;
    std::vector<reflected_buffer> buffers;
    std::vector<reflected_parameter> inputs;
    std::vector<reflected_parameter> outputs;
    std::array<UINT, 3> thread_group{};
};

// Reflects SPIR-V made by this stand-in's compiler. `shifts` are the
// binding shifts it compiled with; `declarations` what it found in the
// source. Throws std::runtime_error for words that are no valid SPIR-V.
reflected_shader reflect_spirv(const std::vector<std::uint32_t>& words, const register_shifts& shifts,
                               const shader_declarations& declarations);

// What reflection needs of a container: the words of one code part and the
// register shifts and declarations recorded beside it. Nothing when the
// part does not exist or holds no code; no words when its code is no SPIR-V
// (a ray-tracing library checked only by its declarations).
struct code_part {
    std::vector<std::uint32_t> words;
    register_shifts shifts;
    shader_declarations declarations;
};
std::optional<code_part> read_code_part(const std::vector<shader_part>& parts, std::size_t index);

}  // namespace platform::dxc
