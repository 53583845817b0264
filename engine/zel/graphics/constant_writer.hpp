#pragma once
// The write position handed to constant updaters: a section of constant
// memory and the offset the next value goes to. Updaters append their
// values; the reflected write moves the offset to each constant first.
#include <cstdint>

namespace zel::graphics {

class constant_writer {
public:
    // Writes into `size` bytes at `data`, which the caller keeps alive.
    constant_writer(std::uint8_t* data, std::int32_t size) : m_data(data), m_size(size) {}
    constant_writer(const constant_writer&) = delete;
    constant_writer& operator=(const constant_writer&) = delete;

    // Copies `count` bytes to the current offset and advances it. A write
    // past the section's end throws graphics_error before anything is
    // copied: the bytes behind a section belong to other sections (or lie
    // outside the mapped memory).
    void write_bytes(const void* source, std::int32_t count);
    // Advances the offset without writing, within the same bounds.
    void skip(std::int32_t count);

    std::int32_t offset() const { return m_offset; }
    void set_offset(std::int32_t offset) { m_offset = offset; }
    std::uint8_t* data() const { return m_data; }
    std::int32_t size() const { return m_size; }

private:
    void check_room(std::int32_t count) const;

    std::uint8_t* m_data;
    std::int32_t m_size;
    std::int32_t m_offset = 0;
};

}  // namespace zel::graphics
