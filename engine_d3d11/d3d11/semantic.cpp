#include "engine_d3d11/d3d11/semantic.hpp"

#include <string>

namespace zel::inline d3d11 {

zel::symbol make_indexed_symbol(const zel::symbol& name, std::uint32_t index) {
    const std::string text = name.name();
    if (text.empty() || !name.table()) return name;
    // Interning needs the table itself; symbols refer to it read-only.
    return const_cast<zel::symbol_table*>(name.table())->get(text + std::to_string(index));
}

}  // namespace zel::d3d11
