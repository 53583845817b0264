#pragma once
// One vertex stream description as converted geometry and light-map UV
// stream files store it: an element count, then per element the semantic
// name, semantic index, DXGI format and a byte offset. The stored offsets
// are not trusted: offsets and stride follow from the element order and
// the format sizes.
#include <cstdint>
#include <limits>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::conversion {

inline constexpr std::uint64_t unknown_bytes_left = std::numeric_limits<std::uint64_t>::max();

// Single-slot description (slot 0, per-vertex). `bytes_left` bounds the
// element count before anything is reserved: a count the remaining bytes
// cannot hold throws any_error naming the stream.
input_layout_desc read_stream_description(data_input_stream& stream, symbol_table& symbols,
                                          std::uint64_t bytes_left = unknown_bytes_left);

// Throws any_error with the stream's context when `count` records of at
// least `min_record_bytes` each cannot fit in `bytes_left`.
void check_count_fits(const data_input_stream& stream, std::uint64_t count, std::uint64_t min_record_bytes,
                      std::uint64_t bytes_left, const char* what);

}  // namespace zel::graphics::conversion
