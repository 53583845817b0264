#pragma once
// What a bottom-level acceleration-structure build takes: per-node
// addresses of the destination, the source (for updates; empty otherwise)
// and scratch memory, the native build flags and the triangle geometries.
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/command_list.hpp"

namespace zel::graphics {

// One triangle geometry; formats are DXGI numbers, and an empty transform
// or index address set means none.
struct raytracing_geometry_desc {
    std::uint32_t flags = 0;
    gpu_address_set transform_addresses;
    std::int32_t index_format = 0;
    std::int32_t vertex_format = 0;
    std::uint32_t index_count = 0;
    std::uint32_t vertex_count = 0;
    gpu_address_set index_buffer_addresses;
    gpu_address_set vertex_buffer_addresses;
    std::uint64_t vertex_stride = 0;
};

struct acceleration_structure_build_desc {
    gpu_address_set destination;
    gpu_address_set source;
    gpu_address_set scratch;
    std::int32_t flags = 0;
    std::vector<raytracing_geometry_desc> geometries;
};

}  // namespace zel::graphics
