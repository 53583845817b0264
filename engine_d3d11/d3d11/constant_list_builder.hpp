#pragma once
// The constants of a constant buffer in buffer order: name, byte offset and
// byte size. Reflected buffers take them from the shader; buffers built by
// code place them with the shader packing rule (a value never straddles a
// 16-byte register; every array element starts a register).
#include <cstdint>
#include <vector>

#include "engine_d3d11/core/symbol_table.hpp"

namespace zel::inline d3d11 {

class constant_buffer_reflection;

struct constant_entry {
    zel::symbol name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

using constant_list = std::vector<constant_entry>;

class constant_list_builder {
public:
    constant_list_builder() = default;
    // One entry per variable in order: its name interned in `symbols`, its
    // start offset and size.
    constant_list_builder(const constant_buffer_reflection& reflection, zel::symbol_table& symbols);

    // `components` 32-bit components, `array_count` elements (1: no array).
    // A single value takes 4 bytes a component; an array 16 bytes an
    // element. The entry follows the previous one, moved to the next
    // register when the bytes left in the current one are too few.
    constant_list_builder& add(const zel::symbol& name, std::uint32_t components, std::uint32_t array_count = 1);
    void reserve(std::size_t count) { m_entries.reserve(count); }

    const constant_list& entries() const { return m_entries; }
    constant_list take() { return std::move(m_entries); }
    // The end of the last entry rounded up to 16 bytes; 0 without entries.
    std::uint64_t byte_width() const;

private:
    constant_list m_entries;
};

}  // namespace zel::d3d11
