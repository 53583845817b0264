#pragma once
// Writes a range of unordered-access views into a table on every GPU node,
// once into the shader-visible range and once into the CPU-only range that
// clears read from.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

// Entry e (0 to count - 1) goes to slot first_slot + e of every node's two
// ranges; node n's view uses node n's resource and, when `counters` is
// given, node n's counter. Returns a copy of the table.
native_unordered_table write_unordered_access_views(ID3D12Device* device, std::int32_t node_count,
                                                    const native_unordered_table& table, std::int32_t first_slot,
                                                    std::uint32_t count, const native_resource* resources,
                                                    const native_resource* counters,
                                                    const unordered_view_desc* views);

}  // namespace zel::graphics::dx
