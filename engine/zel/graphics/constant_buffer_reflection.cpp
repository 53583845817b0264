#include "engine/zel/graphics/constant_buffer_reflection.hpp"

#include <algorithm>
#include <utility>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {
namespace {

// Reports name the builder's source, line and signature as the engine's
// error reports always have, so reports from older and newer builds match.
constexpr const char* builder_source = "engine/zel/graphics/constant_buffer_reflection";
constexpr int layout_check_line = 140;
constexpr const char* add_constant_signature =
    "void __cdecl zel::graphics::constant_buffer_reflection_builder::add_constant(const class "
    "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > &,int,int,int)";

constexpr std::int32_t row_bytes = 16;

std::int32_t round_up(std::int32_t value, std::int32_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Bytes from `end` to the next multiple of `alignment`.
std::int32_t pad(std::int32_t end, std::int32_t alignment) { return (alignment - end % alignment) % alignment; }

}  // namespace

constant_buffer_reflection::constant_buffer_reflection(std::string name, symbol name_symbol, std::int32_t size,
                                                       std::vector<constant_buffer_entry> entries)
    : m_name(std::move(name)), m_name_symbol(name_symbol), m_size(size), m_entries(std::move(entries)) {}

const constant_buffer_entry* constant_buffer_reflection::find(const std::string& name) const {
    for (const auto& entry : m_entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

constant_buffer_reflection_builder::constant_buffer_reflection_builder(symbol_table& symbols,
                                                                       constant_buffer_layout layout)
    : m_symbols(&symbols), m_layout(layout) {}

std::int32_t constant_buffer_reflection_builder::end() const {
    return m_entries.empty() ? 0 : m_entries.back().offset + m_entries.back().size;
}

void constant_buffer_reflection_builder::append(const std::string& name, std::int32_t offset, std::int32_t size) {
    m_entries.push_back({name, m_symbols->get(name.c_str()), offset, size});
    m_size = std::max(m_size, round_up(offset + size, row_bytes));
}

void constant_buffer_reflection_builder::add_entry(const std::string& name, std::int32_t offset, std::int32_t size) {
    append(name, offset, size);
}

void constant_buffer_reflection_builder::check_layout() const {
    if (!(m_layout == constant_buffer_layout::directx || m_layout == constant_buffer_layout::opengl_std140))
        throw graphics_error(builder_source, layout_check_line, add_constant_signature,
                             "m_layout == constant_buffer_layout::directx || m_layout == "
                             "constant_buffer_layout::opengl_std140",
                             "Manual constant buffer reflection building can only be done with known layouts");
}

void constant_buffer_reflection_builder::add_constant(const std::string& name) { add_constant(name, 1, 1, 1); }

void constant_buffer_reflection_builder::add_constant(const std::string& name, std::int32_t components) {
    add_constant(name, components, 1, 1);
}

// The scalar and vector forms are this general form with one row and one
// element: their offsets and sizes come out the same in both layouts.
void constant_buffer_reflection_builder::add_constant(const std::string& name, std::int32_t components,
                                                      std::int32_t rows, std::int32_t count) {
    check_layout();
    // A vector wider than a register or an empty shape would give sizes
    // that straddle rows or overlap the next constant.
    ZEL_GRAPHICS_CHECK(components >= 1 && components <= 4 && rows >= 1 && count >= 1);
    const bool single = rows == 1 && count == 1;
    const std::int32_t at = end();
    std::int32_t offset = 0;
    std::int32_t size = 0;
    if (m_layout == constant_buffer_layout::directx) {
        // Never straddle a register: stay in the current row when the
        // constant fits in its rest, else start on the next row. Arrays and
        // matrices fill every row but the last.
        size = single ? 4 * components : 4 * components - row_bytes + row_bytes * rows * count;
        const std::int32_t rest = pad(at, row_bytes);
        offset = rest >= size ? at : at + rest;
    } else {
        // std140: vec3 and vec4 align to 16, vec2 to 8, scalars to 4; every
        // array element and matrix row takes a full 16 bytes.
        size = single ? 4 * components : row_bytes * rows * count;
        const std::int32_t alignment = (components == 3 || !single) ? row_bytes : 4 * components;
        offset = at + pad(at, alignment);
    }
    append(name, offset, size);
}

std::unique_ptr<constant_buffer_reflection> constant_buffer_reflection_builder::build() {
    const symbol name_symbol = m_symbols->get(m_name.c_str());
    auto reflection = std::make_unique<constant_buffer_reflection>(std::move(m_name), name_symbol, m_size,
                                                                   std::move(m_entries));
    m_name.clear();
    m_entries.clear();
    return reflection;
}

constant_buffer_reflection_builder device::create_constant_buffer_reflection_builder(symbol_table& symbols) {
    return constant_buffer_reflection_builder(symbols, constant_buffer_layout::directx);
}

}  // namespace zel::graphics
