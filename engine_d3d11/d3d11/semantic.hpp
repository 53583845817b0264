#pragma once
// A vertex or shader semantic: its name, the name with its index appended
// ("TEXCOORD1"), and the index. Both names are interned symbols.
#include <cstdint>

#include "engine_d3d11/core/symbol_table.hpp"

namespace zel::inline d3d11 {

// The name's text followed by the index in decimal, interned in the name's
// table; the name itself when its text is empty.
zel::symbol make_indexed_symbol(const zel::symbol& name, std::uint32_t index);

class semantic {
public:
    semantic() = default;
    semantic(const zel::symbol& name, std::uint32_t index)
        : m_name(name), m_indexed_name(make_indexed_symbol(name, index)), m_index(index) {}
    explicit semantic(const zel::symbol& name) : semantic(name, 0) {}

    const zel::symbol& name() const { return m_name; }
    const zel::symbol& indexed_name() const { return m_indexed_name; }
    std::uint32_t index() const { return m_index; }

private:
    zel::symbol m_name;
    zel::symbol m_indexed_name;
    std::uint32_t m_index = 0;
};

}  // namespace zel::d3d11
