#pragma once
// What a constant section holds: the buffer's name and size and every
// constant's name, byte offset and byte size. Reflections come from the
// shader reflection (offsets as the compiler reports them) or are built by
// hand, packed by the Direct3D 16-byte register rules or by std140.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

enum class constant_buffer_layout : std::int32_t {
    directx = 1,
    opengl_std140 = 2,
};

struct constant_buffer_entry {
    std::string name;
    symbol name_symbol;
    std::int32_t offset = 0;
    std::int32_t size = 0;
};

class constant_buffer_reflection {
public:
    constant_buffer_reflection(std::string name, symbol name_symbol, std::int32_t size,
                               std::vector<constant_buffer_entry> entries);
    constant_buffer_reflection(const constant_buffer_reflection&) = delete;
    constant_buffer_reflection& operator=(const constant_buffer_reflection&) = delete;

    const std::string& name() const { return m_name; }
    symbol name_symbol() const { return m_name_symbol; }
    // A multiple of 16.
    std::int32_t size() const { return m_size; }
    // In the order they were added.
    const std::vector<constant_buffer_entry>& entries() const { return m_entries; }
    // Null when no constant has that name.
    const constant_buffer_entry* find(const std::string& name) const;

private:
    std::string m_name;
    symbol m_name_symbol;
    std::int32_t m_size;
    std::vector<constant_buffer_entry> m_entries;
};

// Collects constants for one reflection. Used once: build() moves the name
// and the entries out.
class constant_buffer_reflection_builder {
public:
    explicit constant_buffer_reflection_builder(symbol_table& symbols,
                                                constant_buffer_layout layout = constant_buffer_layout::directx);

    void set_name(std::string name) { m_name = std::move(name); }
    const std::string& name() const { return m_name; }
    constant_buffer_layout layout() const { return m_layout; }
    std::int32_t size() const { return m_size; }
    const std::vector<constant_buffer_entry>& entries() const { return m_entries; }

    // An entry at an explicit place, for offsets a compiler reported; works
    // with any layout.
    void add_entry(const std::string& name, std::int32_t offset, std::int32_t size);

    // The packed forms throw graphics_error on a builder without a known
    // layout; nothing is added then.
    // One 32-bit scalar.
    void add_constant(const std::string& name);
    // A vector of 1 to 4 32-bit components.
    void add_constant(const std::string& name, std::int32_t components);
    // `count` array elements of `rows` rows of `components` 32-bit values.
    void add_constant(const std::string& name, std::int32_t components, std::int32_t rows, std::int32_t count);
    void add_constant_array(const std::string& name, std::int32_t components, std::int32_t count) {
        add_constant(name, components, 1, count);
    }
    void add_matrix(const std::string& name, std::int32_t components, std::int32_t rows) {
        add_constant(name, components, rows, 1);
    }
    void add_matrix4x4_array(const std::string& name, std::int32_t count) { add_constant(name, 4, 4, count); }

    std::unique_ptr<constant_buffer_reflection> build();

private:
    void check_layout() const;
    // One past the last entry added; 0 with no entries.
    std::int32_t end() const;
    void append(const std::string& name, std::int32_t offset, std::int32_t size);

    symbol_table* m_symbols;
    constant_buffer_layout m_layout;
    std::string m_name;
    std::int32_t m_size = 0;
    std::vector<constant_buffer_entry> m_entries;
};

}  // namespace zel::graphics
