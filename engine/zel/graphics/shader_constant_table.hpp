#pragma once
// Constant tables: the updaters of a shader program or material, sorted by
// the index of their constant's interned name, and short lists of such
// tables searched in order (the first table that has a constant wins).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "engine/zel/graphics/shader_constant_updater.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

class constant_buffer_reflection;

class shader_constant_table {
public:
    struct entry {
        symbol name;
        shader_constant_updater* updater = nullptr;
    };

    shader_constant_table() = default;
    // Sorts the entries by symbol index; for a name given twice the first
    // one given is found.
    explicit shader_constant_table(std::vector<entry> entries);

    // Null when the table has no updater for the name.
    shader_constant_updater* find(const symbol& name) const;

    const std::vector<entry>& entries() const { return m_entries; }

private:
    std::vector<entry> m_entries;
};

// A few tables, searched in order; holds up to four without allocating.
class shader_constant_table_list {
public:
    shader_constant_table_list() = default;
    shader_constant_table_list(std::initializer_list<const shader_constant_table*> tables) : m_tables(tables) {}

    void push_back(const shader_constant_table* table) { m_tables.push_back(table); }
    auto begin() const { return m_tables.begin(); }
    auto end() const { return m_tables.end(); }
    std::size_t size() const { return m_tables.size(); }

private:
    boost::container::small_vector<const shader_constant_table*, 4> m_tables;
};

// The updater of the first table in the list that has one for `name`; null
// when none has.
shader_constant_updater* find_constant_updater(const shader_constant_table_list& tables, const symbol& name);

// Fills `size` bytes at `destination` by the reflection: every constant
// with an updater is written at its offset; constants without one keep
// whatever bytes the memory held. An updater writing past `size` throws
// graphics_error.
void write_reflected_constants(std::uint8_t* destination, std::int32_t size,
                               const constant_buffer_reflection& reflection,
                               const shader_constant_table_list& tables);

}  // namespace zel::graphics
