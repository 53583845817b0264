#pragma once
// The cursor constant updaters write through: the mapped bytes of a
// constant buffer, the buffer's byte width and the current offset. Writes
// stay below a limit (the end of the constant being written, never past the
// buffer), so an updater whose value is larger than its constant cannot
// write into its neighbours or past the mapping.
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "engine_d3d11/d3d11/scoped_map.hpp"

namespace zel::inline d3d11 {

// A write that would leave the constant's bytes; the constant buffer
// names the constant when it reports it.
class constant_write_overrun : public std::out_of_range {
public:
    constant_write_overrun(std::uint64_t offset, std::uint64_t count)
        : std::out_of_range("constant write outside its range"), offset(offset), count(count) {}
    std::uint64_t offset;
    std::uint64_t count;
};

class constant_writer {
public:
    // Over plain memory of `size` bytes.
    constant_writer(void* data, std::uint32_t size)
        : m_data(static_cast<std::byte*>(data)), m_size(size), m_limit(size) {}
    // Over a mapped buffer of `byte_width` bytes.
    constant_writer(const scoped_map& map, std::uint32_t byte_width)
        : m_data(static_cast<std::byte*>(map.data())),
          m_size(byte_width),
          m_limit(byte_width),
          m_readable(map.type() == D3D11_MAP_READ || map.type() == D3D11_MAP_READ_WRITE),
          m_writable(map.type() != D3D11_MAP_READ) {}

    // Copies `count` bytes at the offset and advances it; throws
    // constant_write_overrun, writing nothing, past the limit.
    void write_bytes(const void* source, std::uint64_t count) {
        if (m_offset > m_limit || count > m_limit - m_offset) throw constant_write_overrun(m_offset, count);
        std::memcpy(m_data + m_offset, source, count);
        m_offset += count;
    }
    template <class T>
    void write(const T& value) {
        write_bytes(&value, sizeof(T));
    }
    // Advances without writing (the rest of a 16-byte register).
    void skip(std::uint64_t count) { m_offset += count; }
    void skip_to_register_end() { m_offset = (m_offset + 15) / 16 * 16; }

    std::byte* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }
    std::uint64_t offset() const { return m_offset; }
    void set_offset(std::uint64_t offset) { m_offset = offset; }
    // Writes end here; at most the size.
    std::uint64_t limit() const { return m_limit; }
    void set_limit(std::uint64_t limit) { m_limit = limit < m_size ? limit : m_size; }
    bool readable() const { return m_readable; }
    bool writable() const { return m_writable; }

private:
    std::byte* m_data;
    std::uint32_t m_size;
    std::uint64_t m_offset = 0;
    std::uint64_t m_limit;
    bool m_readable = false;
    bool m_writable = true;
};

}  // namespace zel::d3d11
