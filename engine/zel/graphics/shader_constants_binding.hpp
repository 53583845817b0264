#pragma once
// Ties a reflected constant buffer layout to a constant buffer: each bind
// takes a fresh section of the layout's size (normally once per frame or
// draw) and keeps its addresses for the command list; bind_and_write also
// fills it by name from a constant table. Used by one thread at a time.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/constant_buffer.hpp"

namespace zel::graphics {

class shader_constants_binding {
public:
    // Takes the reflection over; sections are its size.
    explicit shader_constants_binding(std::unique_ptr<constant_buffer_reflection> reflection);
    // No reflection: sections of a plain size, used with bind only.
    explicit shader_constants_binding(std::int32_t size);

    void bind(constant_buffer& buffer);
    // Throws graphics_error on a binding made from a plain size: there is
    // nothing to write by.
    void bind_and_write(constant_buffer& buffer, const shader_constant_table& table);

    // Rewrites the section of the last bind in place, by name from the
    // tables (constants written once into a static buffer and asked again).
    // Throws graphics_error before any bind or without a reflection.
    void rewrite(const shader_constant_table_list& tables) const;
    // The section of the last bind.
    constant_buffer_pointers section() const;

    const constant_buffer_reflection* reflection() const { return m_reflection.get(); }
    // The constant buffer of the last bind; null before.
    constant_buffer* buffer() const { return m_buffer; }
    const afr_set<std::uint64_t>& gpu_addresses() const { return m_gpu_addresses; }
    const afr_set<void*>& cpu_addresses() const { return m_cpu_addresses; }
    std::int32_t section_offset() const { return m_section_offset; }
    std::int32_t size() const { return m_size; }

private:
    constant_buffer_pointers bind_section(constant_buffer& buffer);

    std::unique_ptr<constant_buffer_reflection> m_reflection;
    constant_buffer* m_buffer = nullptr;
    afr_set<std::uint64_t> m_gpu_addresses;
    afr_set<void*> m_cpu_addresses;
    std::int32_t m_section_offset = 0;
    std::int32_t m_size;
};

}  // namespace zel::graphics
