#pragma once
// A self-contained copy of what shader reflection reports about one
// shader's bytecode, and the views the renderer reads: input binds (arrays
// split into one bind per element) with index lists by kind, one reflected
// layout per constant-buffer bind, the input signature, and instruction
// counts checked against the level 9 limits. With the compiled-shader
// cache on (the blob carries a name) the descriptions are kept in
// "<blob name>.reflection". Built once, then read-only and shared.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_d3d11/core/symbol_table.hpp"
#include "engine_d3d11/d3d11/blob.hpp"
#include "engine_d3d11/d3d11/semantic.hpp"
#include "engine_d3d11/d3d11/shader_descriptions.hpp"
#include "engine_d3d11/d3d11/shader_profile.hpp"

namespace zel::inline d3d11 {

struct input_bind {
    shader_type stage = shader_type::vertex;
    zel::symbol name;
    // Name null, BindCount 1, BindPoint of the element.
    D3D11_SHADER_INPUT_BIND_DESC desc{};
};

struct constant_buffer_variable {
    D3D11_SHADER_VARIABLE_DESC desc{};  // Name points at `name` of the record's copy it was read from
    std::string name;
    zel::symbol symbol;
    D3D11_SHADER_TYPE_DESC type{};
};

class constant_buffer_reflection {
public:
    constant_buffer_reflection(const constant_buffer_info& info, const input_bind& bind, zel::symbol_table& symbols);
    constant_buffer_reflection(const constant_buffer_reflection&) = delete;
    constant_buffer_reflection& operator=(const constant_buffer_reflection&) = delete;

    // Name points at name().
    const D3D11_SHADER_BUFFER_DESC& desc() const { return m_desc; }
    const std::string& name() const { return m_name; }
    const zel::symbol& symbol() const { return m_symbol; }
    const input_bind& bind() const { return m_bind; }
    const std::vector<constant_buffer_variable>& variables() const { return m_variables; }
    // The variable's position, or -1 when the buffer has none of that name.
    std::int64_t find_variable(const std::string& name) const;

private:
    D3D11_SHADER_BUFFER_DESC m_desc;
    std::string m_name;
    zel::symbol m_symbol;
    input_bind m_bind;
    std::vector<constant_buffer_variable> m_variables;
    std::map<std::string, std::uint32_t> m_index;
};

class shader_input_signature {
public:
    struct element {
        D3D11_SIGNATURE_PARAMETER_DESC desc{};
        d3d11::semantic semantic;
    };

    shader_input_signature(zel::symbol_table& symbols, const std::vector<D3D11_SIGNATURE_PARAMETER_DESC>& parameters);

    zel::symbol_table& symbols() const { return m_symbols; }
    const std::vector<element>& elements() const { return m_elements; }

private:
    zel::symbol_table& m_symbols;
    std::vector<element> m_elements;
};

class shader_reflection {
public:
    // Reads "<blob name>.reflection" when the blob has a name and the file
    // holds a complete record; otherwise reflects the bytecode (throwing
    // function_error when that fails) and, with a name, writes the file.
    // Throws d3d11_error for an unsupported bind type, a constant-buffer
    // bind without a buffer of its name, or a level 9 limit exceeded.
    shader_reflection(zel::symbol_table& symbols, const shader_profile& profile, const d3d11::blob& blob);
    shader_reflection(const shader_reflection&) = delete;
    shader_reflection& operator=(const shader_reflection&) = delete;

    const D3D11_SHADER_DESC& m_native_desc() const { return m_descriptions.desc; }
    const shader_profile& profile() const { return m_profile; }
    const std::shared_ptr<shader_input_signature>& input_signature() const { return m_input_signature; }
    std::size_t constant_buffer_count() const { return m_constant_buffers.size(); }
    std::shared_ptr<constant_buffer_reflection> constant_buffer(std::size_t index) const {
        return m_constant_buffers.at(index);
    }
    const std::vector<input_bind>& input_binds() const { return m_input_binds; }
    const std::vector<std::uint64_t>& constant_buffer_binds() const { return m_constant_buffer_binds; }
    const std::vector<std::uint64_t>& shader_resource_binds() const { return m_shader_resource_binds; }
    const std::vector<std::uint64_t>& sampler_binds() const { return m_sampler_binds; }
    const std::vector<std::uint64_t>& unordered_access_binds() const { return m_unordered_access_binds; }
    std::uint64_t instruction_count() const { return m_texture_instructions + m_arithmetic_instructions; }
    std::uint64_t texture_instruction_count() const { return m_texture_instructions; }
    std::uint64_t arithmetic_instruction_count() const { return m_arithmetic_instructions; }
    const std::vector<D3D11_SHADER_INPUT_BIND_DESC>& m_resource_binding_descs() const {
        return m_descriptions.resource_bindings;
    }
    const std::vector<constant_buffer_info>& m_constant_buffer_infos() const {
        return m_descriptions.constant_buffers;
    }
    const std::vector<D3D11_SIGNATURE_PARAMETER_DESC>& m_input_parameter_descs() const {
        return m_descriptions.input_parameters;
    }
    // Whether the descriptions came from the ".reflection" file.
    bool read_from_cache() const { return m_read_from_cache; }

    // Fills the descriptions and their strings from the reflection
    // interface; a failed call throws function_error.
    void extract_all(ID3D11ShaderReflection* native);

private:
    void build_input_binds(zel::symbol_table& symbols, std::vector<const char*>& constant_buffer_names);
    void build_constant_buffers(zel::symbol_table& symbols, const std::vector<const char*>& constant_buffer_names);
    void check_limits() const;

    shader_profile m_profile;
    std::shared_ptr<shader_input_signature> m_input_signature;
    std::vector<std::shared_ptr<constant_buffer_reflection>> m_constant_buffers;
    std::vector<input_bind> m_input_binds;
    std::vector<std::uint64_t> m_constant_buffer_binds;
    std::vector<std::uint64_t> m_shader_resource_binds;
    std::vector<std::uint64_t> m_sampler_binds;
    std::vector<std::uint64_t> m_unordered_access_binds;
    std::uint64_t m_texture_instructions = 0;
    std::uint64_t m_arithmetic_instructions = 0;
    shader_descriptions m_descriptions;
    bool m_read_from_cache = false;
};

}  // namespace zel::d3d11
