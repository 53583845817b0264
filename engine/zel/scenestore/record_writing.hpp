#pragma once
// Child chunks that hold a single value, as record writers put them into
// their parent: an index ("GEOM", "PRNT", "MTRL", ...) or a text ("NAME",
// "TYPE").
#include <cstdint>
#include <string>

#include "engine/zel/iff_chunk_writer.hpp"

namespace zel::scenestore {

inline void write_uint32_chunk(iff_chunk_writer& parent, std::uint32_t id, std::uint32_t value) {
    iff_chunk_writer child(parent, id);
    child.write_uint32(value);
    child.end();
}

inline void write_string_chunk(iff_chunk_writer& parent, std::uint32_t id, const std::string& text) {
    iff_chunk_writer child(parent, id);
    child.write_string(text);
    child.end();
}

}  // namespace zel::scenestore
