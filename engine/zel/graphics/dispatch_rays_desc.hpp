#pragma once
// A ray dispatch: its size and the per-node addresses of the shader tables
// (the ray-generation record, the miss and hit-group tables with their
// record strides and counts).
#include <cstdint>

#include "engine/zel/graphics/command_list.hpp"

namespace zel::graphics {

struct dispatch_rays_desc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t record_size = 0;
    gpu_address_set ray_generation_record;
    gpu_address_set miss_table;
    std::uint64_t miss_stride = 0;
    std::uint64_t miss_count = 0;
    gpu_address_set hit_group_table;
    std::uint64_t hit_group_stride = 0;
    std::uint64_t hit_group_count = 0;
};

}  // namespace zel::graphics
