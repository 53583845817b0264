#pragma once
// Tables from interned names to the objects a pass publishes to its shaders
// (constants, resource slots, constant updaters), kept sorted by symbol
// index so lookups can bisect.
#include <cstdint>
#include <utility>

#include "engine/zel/graphics/fixed_table.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

struct symbol_binding {
    std::uint64_t index = 0;
    const void* table = nullptr;
    void* object = nullptr;
};

inline symbol_binding make_binding(symbol name, void* object) { return {name.index, name.table, object}; }

template <std::size_t N>
void push(fixed_table<symbol_binding, N>& table, symbol_binding&& binding) {
    table.push_back(std::move(binding));
}

template <std::size_t N>
void add_binding(fixed_table<symbol_binding, N>& table, symbol name, void* object) {
    push(table, make_binding(name, object));
}

// -1, 0 or 1 by the symbol indices as unsigned 64-bit numbers.
int compare_bindings(const symbol_binding& a, const symbol_binding& b);

// Sorts the source in place by symbol index (equal indices keep no defined
// order) and copies it into the emptied destination.
void sort_bindings(symbol_binding* first, symbol_binding* last);

template <std::size_t N>
void sorted_copy(fixed_table<symbol_binding, N>& source, fixed_table<symbol_binding, N>& destination) {
    if (!source.empty()) sort_bindings(source.begin(), source.end());
    destination.clear();
    for (const symbol_binding& b : source) destination.push_back(b);
}

}  // namespace zel::graphics
