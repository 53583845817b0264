#include "engine/zel/graphics/constant_stream_source.hpp"

#include <cstring>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

constant_stream_source::constant_stream_source(device& device, std::uint32_t size, std::uint32_t alignment,
                                               afr_fence_set* fences)
    : m_stream(device, size, alignment, fences), m_afr(&device.afr()) {}

constant_buffer_pointers constant_stream_source::allocate_section(std::int32_t byte_count) {
    ZEL_GRAPHICS_CHECK(byte_count >= 0);
    const gpu_stream_allocation allocation = m_stream.allocate(static_cast<std::uint32_t>(byte_count));
    constant_buffer_pointers section;
    section.gpu_addresses = allocation.gpu_addresses;
    section.cpu_pointers = afr_set<void*>(m_afr);
    for (std::int32_t node = 0; node < m_afr->node_count; ++node)
        section.cpu_pointers.push_back(node == m_afr->current_node ? allocation.cpu_address : nullptr);
    section.offset = static_cast<std::int32_t>(allocation.offset);
    return section;
}

std::uint8_t* constant_stream_source::writable(const constant_buffer_pointers& section,
                                               std::int32_t byte_count) const {
    void* destination = section.cpu_pointers.afr_data(static_cast<std::size_t>(m_afr->current_node));
    ZEL_GRAPHICS_CHECK(destination != nullptr);
    ZEL_GRAPHICS_CHECK(byte_count >= 0 && section.offset >= 0 &&
                       static_cast<std::int64_t>(section.offset) + byte_count <= m_stream.size());
    return static_cast<std::uint8_t*>(destination);
}

void constant_stream_source::write(const constant_buffer_pointers& section, const void* data,
                                   std::int32_t byte_count) {
    std::uint8_t* destination = writable(section, byte_count);
    if (byte_count > 0) std::memcpy(destination, data, static_cast<std::size_t>(byte_count));
}

void constant_stream_source::write_reflected(const constant_buffer_pointers& section,
                                             const constant_buffer_reflection& layout,
                                             const shader_constant_table_list& tables) {
    write_reflected_constants(writable(section, layout.size()), layout.size(), layout, tables);
}

}  // namespace zel::graphics
