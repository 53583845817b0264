#include "engine_d3d11/d3d11/shader_reflection.hpp"

#include <cstring>

#include <boost/format.hpp>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/reflection_file.hpp"

namespace zel::inline d3d11 {
namespace {

constexpr const char* source_file = "shader_reflection";

[[noreturn]] void limit_exceeded(unsigned line, const char* check) {
    throw_check_failed(nullptr, source_file, line, "zel::d3d11::shader_reflection::shader_reflection("
                       "zel::symbol_table&, const zel::d3d11::shader_base_data&)", check);
}

}  // namespace

// ---- constant buffers and the input signature ----------------------------------------------------

constant_buffer_reflection::constant_buffer_reflection(const constant_buffer_info& info, const input_bind& bind,
                                                       zel::symbol_table& symbols)
    : m_desc(info.desc), m_name(info.desc.Name ? info.desc.Name : ""), m_symbol(symbols.get(m_name)), m_bind(bind) {
    m_desc.Name = info.desc.Name ? m_name.c_str() : nullptr;
    const std::size_t count = std::min<std::size_t>(info.desc.Variables, info.variable_descs.size());
    m_variables.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        constant_buffer_variable v;
        v.desc = info.variable_descs[k];
        v.name = v.desc.Name ? v.desc.Name : "";
        v.symbol = symbols.get(v.name);
        v.type = k < info.variable_type_descs.size() ? info.variable_type_descs[k] : D3D11_SHADER_TYPE_DESC{};
        m_index[v.name] = static_cast<std::uint32_t>(k);
        m_variables.push_back(std::move(v));
    }
    // The vector no longer grows: names can be pointed at now.
    for (auto& v : m_variables) v.desc.Name = v.name.c_str();
}

std::int64_t constant_buffer_reflection::find_variable(const std::string& name) const {
    const auto found = m_index.find(name);
    return found == m_index.end() ? -1 : static_cast<std::int64_t>(found->second);
}

shader_input_signature::shader_input_signature(zel::symbol_table& symbols,
                                               const std::vector<D3D11_SIGNATURE_PARAMETER_DESC>& parameters)
    : m_symbols(symbols) {
    m_elements.reserve(parameters.size());
    for (const auto& p : parameters)
        m_elements.push_back({p, d3d11::semantic(symbols.get(p.SemanticName), p.SemanticIndex)});
}

// ---- the reflection --------------------------------------------------------------------------------

shader_reflection::shader_reflection(zel::symbol_table& symbols, const shader_profile& profile,
                                     const d3d11::blob& blob)
    : m_profile(profile) {
    const std::string& cache_name = blob.name();
    m_read_from_cache = !cache_name.empty() && read_reflection_file(cache_name + ".reflection", m_descriptions);
    if (!m_read_from_cache) {
        zel::com_ptr<ID3D11ShaderReflection> native;
        const HRESULT hr = D3DReflect(blob.pointer(), blob.size(), IID_ID3D11ShaderReflection,
                                      reinterpret_cast<void**>(native.receive()));
        if (hr != S_OK)
            throw_function_error(nullptr, hr, source_file, __LINE__, __PRETTY_FUNCTION__,
                                 "D3DReflect(shader_data.blob().pointer(), shader_data.blob().size(), "
                                 "IID_ID3D11ShaderReflection, reinterpret_cast<void**>(native.receive()))");
        extract_all(native.get());
        // A description the file cannot hold whole is simply not cached.
        if (!cache_name.empty()) write_reflection_file(cache_name + ".reflection", m_descriptions);
    }

    std::vector<const char*> constant_buffer_names;
    build_input_binds(symbols, constant_buffer_names);
    build_constant_buffers(symbols, constant_buffer_names);
    m_input_signature = std::make_shared<shader_input_signature>(symbols, m_descriptions.input_parameters);

    const D3D11_SHADER_DESC& d = m_descriptions.desc;
    m_texture_instructions = std::uint64_t{d.TextureNormalInstructions} + d.TextureLoadInstructions +
                             d.TextureCompInstructions + d.TextureBiasInstructions + d.TextureGradientInstructions;
    m_arithmetic_instructions = std::uint64_t{d.FloatInstructionCount} + d.IntInstructionCount +
                                d.UintInstructionCount + d.StaticFlowControlCount + d.DynamicFlowControlCount +
                                d.MacroInstructionCount + d.ArrayInstructionCount + d.CutInstructionCount +
                                d.EmitInstructionCount;
    check_limits();
}

void shader_reflection::extract_all(ID3D11ShaderReflection* native) {
    shader_descriptions d;
    if (const HRESULT hr = native->GetDesc(&d.desc); hr != S_OK)
        throw_function_error(nullptr, hr, source_file, __LINE__, __PRETTY_FUNCTION__,
                             "native->GetDesc(&m_native_desc)");
    d.desc.Creator = d.intern(d.desc.Creator);

    d.resource_bindings.resize(d.desc.BoundResources);
    for (UINT i = 0; i < d.desc.BoundResources; ++i) {
        const HRESULT hr = native->GetResourceBindingDesc(i, &d.resource_bindings[i]);
        if (hr != S_OK)
            throw_function_error(nullptr, hr, source_file, __LINE__, __PRETTY_FUNCTION__,
                                 "native->GetResourceBindingDesc(i, &m_resource_binding_descs[i])");
        d.resource_bindings[i].Name = d.intern(d.resource_bindings[i].Name);
    }

    d.constant_buffers.resize(d.desc.ConstantBuffers);
    for (UINT i = 0; i < d.desc.ConstantBuffers; ++i) {
        constant_buffer_info& info = d.constant_buffers[i];
        ID3D11ShaderReflectionConstantBuffer* buffer = native->GetConstantBufferByIndex(i);
        buffer->GetDesc(&info.desc);
        info.desc.Name = d.intern(info.desc.Name);
        info.variable_descs.resize(info.desc.Variables);
        info.variable_type_descs.resize(info.desc.Variables);
        for (UINT j = 0; j < info.desc.Variables; ++j) {
            ID3D11ShaderReflectionVariable* variable = buffer->GetVariableByIndex(j);
            HRESULT hr = variable->GetDesc(&info.variable_descs[j]);
            if (hr != S_OK)
                throw_function_error(nullptr, hr, source_file, __LINE__, __PRETTY_FUNCTION__,
                                     "native_variable->GetDesc(&m_constant_buffer_infos[i].variable_descs[j])");
            info.variable_descs[j].Name = d.intern(info.variable_descs[j].Name);
            info.variable_descs[j].DefaultValue = nullptr;  // default values are not kept
            hr = variable->GetType()->GetDesc(&info.variable_type_descs[j]);
            if (hr != S_OK)
                throw_function_error(nullptr, hr, source_file, __LINE__, __PRETTY_FUNCTION__,
                                     "native_type->GetDesc(&m_constant_buffer_infos[i].variable_type_descs[j])");
            info.variable_type_descs[j].Name = d.intern(info.variable_type_descs[j].Name);
        }
    }

    d.input_parameters.resize(d.desc.InputParameters);
    for (UINT i = 0; i < d.desc.InputParameters; ++i) {
        const HRESULT hr = native->GetInputParameterDesc(i, &d.input_parameters[i]);
        if (hr != S_OK)
            throw_function_error(nullptr, hr, source_file, __LINE__, __PRETTY_FUNCTION__,
                                 "native->GetInputParameterDesc(i, &m_input_parameter_descs[i])");
        d.input_parameters[i].SemanticName = d.intern(d.input_parameters[i].SemanticName);
    }
    m_descriptions = std::move(d);
}

void shader_reflection::build_input_binds(zel::symbol_table& symbols,
                                          std::vector<const char*>& constant_buffer_names) {
    for (const D3D11_SHADER_INPUT_BIND_DESC& bind : m_descriptions.resource_bindings) {
        const std::string name = bind.Name ? bind.Name : "";
        for (UINT l = 0; l < bind.BindCount; ++l) {
            input_bind record;
            record.stage = m_profile.type;
            record.desc = bind;
            record.desc.Name = nullptr;
            record.desc.BindCount = 1;
            if (bind.BindCount > 1) {
                record.name = symbols.get(name + (boost::format("[%1%]") % l).str());
                record.desc.BindPoint = bind.BindPoint + l;
            } else {
                record.name = symbols.get(name);
            }
            m_input_binds.push_back(std::move(record));
            const std::uint64_t m = m_input_binds.size() - 1;
            switch (bind.Type) {
                case D3D_SIT_CBUFFER:
                    m_constant_buffer_binds.push_back(m);
                    constant_buffer_names.push_back(bind.Name);
                    break;
                case D3D_SIT_TBUFFER:
                case D3D_SIT_TEXTURE:
                case D3D_SIT_STRUCTURED:
                case D3D_SIT_BYTEADDRESS: m_shader_resource_binds.push_back(m); break;
                case D3D_SIT_SAMPLER: m_sampler_binds.push_back(m); break;
                case D3D_SIT_UAV_RWTYPED:
                case D3D_SIT_UAV_RWSTRUCTURED:
                case D3D_SIT_UAV_RWBYTEADDRESS:
                case D3D_SIT_UAV_APPEND_STRUCTURED:
                case D3D_SIT_UAV_CONSUME_STRUCTURED:
                case D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER: m_unordered_access_binds.push_back(m); break;
                default: throw d3d11_error("zel::d3d11::shader_reflection: Unsupported shader input_bind type.");
            }
        }
    }
}

void shader_reflection::build_constant_buffers(zel::symbol_table& symbols,
                                               const std::vector<const char*>& constant_buffer_names) {
    // Each bind takes the constant buffer of its own name. The reflection
    // lists texture buffers among its constant buffers but not among the
    // constant-buffer binds, so pairing by position would give every bind
    // after a texture buffer another buffer's layout.
    for (std::size_t i = 0; i < m_constant_buffer_binds.size(); ++i) {
        const char* wanted = constant_buffer_names[i];
        const constant_buffer_info* match = nullptr;
        for (const constant_buffer_info& info : m_descriptions.constant_buffers) {
            const bool same_name = wanted && info.desc.Name ? std::strcmp(wanted, info.desc.Name) == 0
                                                            : wanted == info.desc.Name;
            if (!same_name) continue;
            if (!match || info.desc.Type == D3D_CT_CBUFFER) match = &info;
            if (info.desc.Type == D3D_CT_CBUFFER) break;
        }
        if (!match)
            throw d3d11_error(std::string("zel::d3d11::shader_reflection: No constant buffer description for bind ") +
                              (wanted ? wanted : "") + ".");
        m_constant_buffers.push_back(std::make_shared<constant_buffer_reflection>(
            *match, m_input_binds[m_constant_buffer_binds[i]], symbols));
    }
}

void shader_reflection::check_limits() const {
    const int value = m_profile.value();
    if (value >= 40) return;
    if (m_profile.type == shader_type::vertex) {
        if (!(instruction_count() <= 256)) limit_exceeded(73, "instruction_count() <= 256");
    } else if (m_profile.type == shader_type::pixel) {
        if (value == 39) {
            if (!(arithmetic_instruction_count() <= 512)) limit_exceeded(80, "arithmetic_instruction_count() <= 512");
        } else if (value == 37 || value == 38) {
            if (!(texture_instruction_count() <= 32)) limit_exceeded(84, "texture_instruction_count() <= 32");
            if (!(arithmetic_instruction_count() <= 64)) limit_exceeded(85, "arithmetic_instruction_count() <= 64");
        }
    }
}

}  // namespace zel::d3d11
