#pragma once
// One member of an HLSL structure the renderer assembles at run time: its
// type, its name, its semantic and the ready declaration text
// ("float2 TexCoord1 : TEXCOORD1").
#include <memory>
#include <string>

#include "engine_d3d11/d3d11/semantic.hpp"

namespace zel::inline d3d11::rendering {

class hlsl_data_type {
public:
    explicit hlsl_data_type(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

class hlsl_value {
public:
    // The declaration is the type, a space and the name, then " : " and
    // the semantic's indexed name unless that is empty.
    hlsl_value(std::shared_ptr<hlsl_data_type> type, const std::string& name, d3d11::semantic semantic);

    const std::shared_ptr<hlsl_data_type>& type() const { return m_type; }
    const std::string& name() const { return m_name; }
    const d3d11::semantic& semantic() const { return m_semantic; }
    const std::string& declaration() const { return m_declaration; }

private:
    std::shared_ptr<hlsl_data_type> m_type;
    std::string m_name;
    d3d11::semantic m_semantic;
    std::string m_declaration;
};

// With semantic index 0.
hlsl_value make_hlsl_value(zel::symbol_table& symbols, const char* type_name, const char* member_name,
                           const char* semantic_name);
// With semantic index 1.
hlsl_value make_hlsl_value_index_1(zel::symbol_table& symbols, const std::string& type_name,
                                   const std::string& member_name, const std::string& semantic_name);

}  // namespace zel::d3d11::rendering
