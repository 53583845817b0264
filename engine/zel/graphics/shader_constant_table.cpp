#include "engine/zel/graphics/shader_constant_table.hpp"

#include <algorithm>
#include <utility>

#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/constant_writer.hpp"

namespace zel::graphics {
namespace {

bool by_index(const shader_constant_table::entry& a, const shader_constant_table::entry& b) {
    return a.name.index < b.name.index;
}

}  // namespace

shader_constant_table::shader_constant_table(std::vector<entry> entries) : m_entries(std::move(entries)) {
    std::stable_sort(m_entries.begin(), m_entries.end(), by_index);
}

shader_constant_updater* shader_constant_table::find(const symbol& name) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry{name, nullptr}, by_index);
    if (it == m_entries.end() || it->name.index != name.index) return nullptr;
    return it->updater;
}

shader_constant_updater* find_constant_updater(const shader_constant_table_list& tables, const symbol& name) {
    for (const shader_constant_table* table : tables)
        if (table)
            if (shader_constant_updater* updater = table->find(name)) return updater;
    return nullptr;
}

void write_reflected_constants(std::uint8_t* destination, std::int32_t size,
                               const constant_buffer_reflection& reflection,
                               const shader_constant_table_list& tables) {
    constant_writer writer(destination, size);
    for (const constant_buffer_entry& constant : reflection.entries()) {
        shader_constant_updater* updater = find_constant_updater(tables, constant.name_symbol);
        if (!updater) continue;
        writer.set_offset(constant.offset);
        updater->write(writer);
    }
}

}  // namespace zel::graphics
