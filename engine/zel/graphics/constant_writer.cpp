#include "engine/zel/graphics/constant_writer.hpp"

#include <cstring>
#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

void constant_writer::check_room(std::int32_t count) const {
    if (count < 0 || m_offset < 0 || static_cast<std::int64_t>(m_offset) + count > m_size)
        throw graphics_error("Constant write of " + std::to_string(count) + " bytes at offset " +
                             std::to_string(m_offset) + " does not fit its section of " + std::to_string(m_size) +
                             " bytes");
}

void constant_writer::write_bytes(const void* source, std::int32_t count) {
    check_room(count);
    if (count > 0) std::memcpy(m_data + m_offset, source, static_cast<std::size_t>(count));
    m_offset += count;
}

void constant_writer::skip(std::int32_t count) {
    check_room(count);
    m_offset += count;
}

}  // namespace zel::graphics
