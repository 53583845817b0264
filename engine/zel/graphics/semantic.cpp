#include "engine/zel/graphics/semantic.hpp"

#include <string>

namespace zel::graphics {

bool is_system_value_name(const char* name) {
    if (!name || name[0] == '\0' || name[1] == '\0' || name[2] != '_') return false;
    const char a = name[0];
    const char b = name[1];
    return (a == 's' && b == 'v') || (a == 'S' && b == 'v') || (a == 'S' && b == 'V');
}

semantic::semantic(symbol_table& symbols, symbol name_symbol, std::int32_t semantic_index)
    : name(name_symbol), indexed_name(name_symbol), index(semantic_index) {
    // A copy: the table's lock is taken once for reading and once for
    // interning, never held across both.
    const std::string text = symbols.name(name_symbol);
    system_value = is_system_value_name(text.c_str());
    if (!text.empty()) indexed_name = symbols.get((text + std::to_string(semantic_index)).c_str());
}

}  // namespace zel::graphics
