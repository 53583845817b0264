#pragma once
// Runs of 32-bit numbers read as one block and byte-swapped in place, as the
// mesh record stores its indices, counts and attribute values. The block
// must lie wholly inside the chunk before anything is sized by its count, so
// a forged count cannot claim memory the file does not back.
#include <cstdint>
#include <vector>

#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

// `count` numbers of 4 bytes each into `out` (resized to count); a block
// that the chunk cannot hold fails with the chunk's read-past-end error.
void read_uint32_block(chunk_reader& reader, std::uint64_t count, std::vector<std::uint32_t>& out);
void read_float_block(chunk_reader& reader, std::uint64_t count, std::vector<float>& out);

// Fails with the chunk's read-past-end error unless `bytes` bytes of content
// follow the position.
void require_block(const chunk_reader& reader, std::uint64_t bytes);

}  // namespace zel::scenestore
