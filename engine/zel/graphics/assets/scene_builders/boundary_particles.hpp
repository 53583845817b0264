#pragma once
// A fluid's boundary particles as stored in its boundary file: a big-endian
// set count, then per set a big-endian entry count and two arrays of that
// many 16-byte entries, kept as stored for the fluid system to read.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/zel/input_stream.hpp"

namespace zel::graphics::assets {

using boundary_entry = std::array<std::byte, 16>;
using boundary_set = std::pair<std::vector<boundary_entry>, std::vector<boundary_entry>>;

// Reads every set from the stream's position to its end. A count whose two
// arrays need more bytes than the stream has left throws eof_reached before
// anything is allocated for it, as does a file that ends early.
std::vector<boundary_set> read_boundary_sets(bounded_input_stream& stream);

}  // namespace zel::graphics::assets
