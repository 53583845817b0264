#pragma once
// The error the scene-store reader raises when a read passes the end of
// the current IFF chunk.
#include <cstdint>

namespace zel::iff::inline d3d11 {

// Throws zel::exceptions::any_error
// "Attempted to read past end of IFF chunk \"XXXX\"", XXXX being the id's
// four bytes as characters, most significant first.
[[noreturn]] void chunk_overrun(std::uint32_t chunk_id);

}  // namespace zel::iff::inline d3d11
