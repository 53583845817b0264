#pragma once
// A child node the renderer requires is missing from a parameter tree:
// "Parameter "<name>" not found."
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

class parameter_not_found : public graphics_exception {
public:
    // The symbol's text is looked up in its table; `table` must be the one
    // that issued the symbol.
    parameter_not_found(symbol name, symbol_table& table);
    explicit parameter_not_found(const std::string& name);
    parameter_not_found(const parameter_not_found&) = default;
};

}  // namespace zel::graphics
