#include "engine_d3d11/core/iff_chunk.hpp"

#include "engine/zel/iff_chunk.hpp"

namespace zel::iff::inline d3d11 {

void chunk_overrun(std::uint32_t chunk_id) { zel::raise_iff_chunk_overrun(chunk_id); }

}  // namespace zel::iff::inline d3d11
