#pragma once
// Lays vertex inputs out one after another per stream, optionally ordered by
// caller-given order values of their semantic names, and produces the
// description with its hash.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

class input_layout_builder {
public:
    input_layout_builder(symbol_table& symbols, std::int32_t expected_element_count);

    // Throws graphics_error for a slot outside 0 to 3 and for a format
    // whose size is undefined.
    void add_element(const std::string& semantic_name, std::int32_t semantic_index, std::int32_t format,
                     std::int32_t slot, bool per_instance, std::int32_t step_rate);
    // Moves the elements into `out`; the builder is left without elements.
    void build(input_layout_desc& out);

    symbol_table* m_symbols;
    std::vector<input_element> m_elements;
    // Order values by the symbol index of a semantic name; names with a
    // value come first in their stream, in increasing value.
    std::map<std::uint64_t, std::int32_t> m_semantic_order;
    std::int32_t m_stream_count = 0;
    std::array<std::int32_t, input_layout_desc::max_streams> m_strides{};
};

}  // namespace zel::graphics
