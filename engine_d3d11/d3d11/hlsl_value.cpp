#include "engine_d3d11/d3d11/hlsl_value.hpp"

namespace zel::inline d3d11::rendering {

hlsl_value::hlsl_value(std::shared_ptr<hlsl_data_type> type, const std::string& name, d3d11::semantic semantic)
    : m_type(std::move(type)), m_name(name), m_semantic(std::move(semantic)) {
    const std::string indexed = m_semantic.indexed_name().name();
    const std::string& type_name = m_type->name();
    m_declaration.reserve(type_name.size() + m_name.size() + indexed.size() + 5);
    m_declaration += type_name;
    m_declaration += ' ';
    m_declaration += m_name;
    if (!indexed.empty()) {
        m_declaration += " : ";
        m_declaration += indexed;
    }
}

hlsl_value make_hlsl_value(zel::symbol_table& symbols, const char* type_name, const char* member_name,
                           const char* semantic_name) {
    return hlsl_value(std::make_shared<hlsl_data_type>(type_name ? type_name : ""), member_name ? member_name : "",
                      d3d11::semantic(symbols.get(semantic_name), 0));
}

hlsl_value make_hlsl_value_index_1(zel::symbol_table& symbols, const std::string& type_name,
                                   const std::string& member_name, const std::string& semantic_name) {
    return hlsl_value(std::make_shared<hlsl_data_type>(type_name), member_name,
                      d3d11::semantic(symbols.get(semantic_name), 1));
}

}  // namespace zel::d3d11::rendering
