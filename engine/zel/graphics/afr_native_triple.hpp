#pragma once
// Records of three per-node native handle sets that asset building and the
// acceleration-structure builder fill in later: every set starts with the
// device's node record and one null handle per node.
#include <array>
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"

namespace zel::graphics {

struct afr_native_triple {
    explicit afr_native_triple(const afr_state& nodes);

    std::array<afr_native_set, 3> sets;
};

struct indexed_afr_native_triple {
    explicit indexed_afr_native_triple(const afr_state& nodes);

    std::uint32_t index = 0;
    afr_native_set first;
    // Filled by the builder that owns the record.
    std::uint64_t words[2] = {0, 0};
    afr_native_set second;
    afr_native_set third;
};

// A set of the node record with one null handle per node.
afr_native_set null_native_set(const afr_state& nodes);

}  // namespace zel::graphics
