#include "engine/zel/graphics/shader_constants_binding.hpp"

#include <utility>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

shader_constants_binding::shader_constants_binding(std::unique_ptr<constant_buffer_reflection> reflection)
    : m_reflection(std::move(reflection)), m_size(m_reflection ? m_reflection->size() : 0) {}

shader_constants_binding::shader_constants_binding(std::int32_t size) : m_size(size) {}

constant_buffer_pointers shader_constants_binding::bind_section(constant_buffer& buffer) {
    constant_buffer_pointers section = buffer.allocate_section(m_size);
    m_gpu_addresses = section.gpu_addresses;
    m_cpu_addresses = section.cpu_pointers;
    m_section_offset = section.offset;
    m_buffer = &buffer;
    return section;
}

void shader_constants_binding::bind(constant_buffer& buffer) { bind_section(buffer); }

void shader_constants_binding::bind_and_write(constant_buffer& buffer, const shader_constant_table& table) {
    ZEL_GRAPHICS_CHECK(m_reflection != nullptr);
    const constant_buffer_pointers section = bind_section(buffer);
    buffer.write_reflected(section, *m_reflection, shader_constant_table_list{&table});
}

void shader_constants_binding::rewrite(const shader_constant_table_list& tables) const {
    ZEL_GRAPHICS_CHECK(m_reflection != nullptr && m_buffer != nullptr);
    m_buffer->write_reflected(section(), *m_reflection, tables);
}

constant_buffer_pointers shader_constants_binding::section() const {
    constant_buffer_pointers section;
    section.gpu_addresses = m_gpu_addresses;
    section.cpu_pointers = m_cpu_addresses;
    section.offset = m_section_offset;
    return section;
}

}  // namespace zel::graphics
