#include "engine_d3d11/d3d11/constant_list_builder.hpp"

#include "engine_d3d11/d3d11/shader_reflection.hpp"

namespace zel::inline d3d11 {

constant_list_builder::constant_list_builder(const constant_buffer_reflection& reflection, zel::symbol_table& symbols) {
    m_entries.reserve(reflection.variables().size());
    for (const auto& v : reflection.variables()) m_entries.push_back({symbols.get(v.name), v.desc.StartOffset, v.desc.Size});
}

constant_list_builder& constant_list_builder::add(const zel::symbol& name, std::uint32_t components,
                                                  std::uint32_t array_count) {
    const std::uint64_t size = array_count == 1 ? 4ull * components : 16ull * array_count;
    const std::uint64_t end = m_entries.empty() ? 0 : m_entries.back().offset + m_entries.back().size;
    const std::uint64_t left = (16 - end % 16) % 16;
    m_entries.push_back({name, left >= size ? end : end + left, size});
    return *this;
}

std::uint64_t constant_list_builder::byte_width() const {
    if (m_entries.empty()) return 0;
    const std::uint64_t end = m_entries.back().offset + m_entries.back().size;
    return (end + 15) / 16 * 16;
}

}  // namespace zel::d3d11
