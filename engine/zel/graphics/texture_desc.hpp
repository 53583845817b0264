#pragma once
// The engine's description of a texture, as the device creates it and the
// memory report counts it.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {

struct texture_desc {
    // Usage flags.
    static constexpr std::uint32_t shader_resource = 1u << 0;
    static constexpr std::uint32_t render_target = 1u << 1;
    static constexpr std::uint32_t depth_stencil = 1u << 2;
    static constexpr std::uint32_t unordered_access = 1u << 3;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;  // above 0: a 3-D texture
    std::int32_t mip_levels = 1;  // 0: the full chain
    std::int32_t array_size = 0;  // below 2: a single slice
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    std::int32_t sample_count = 1;
    std::int32_t sample_quality = 0;
    std::uint32_t usage_flags = shader_resource;
    bool tiled_layout = false;  // the 64 KB undefined-swizzle layout
    // The six slices are the faces of a cube map (shaders view it as a cube);
    // set by the loaders of files that say so.
    bool cube = false;

    texture_desc() = default;
    texture_desc(DXGI_FORMAT format, std::uint32_t usage_flags, std::int32_t width, std::int32_t height,
                 std::int32_t depth, std::int32_t mip_levels, std::int32_t array_size)
        : width(width), height(height), depth(depth), mip_levels(mip_levels), array_size(array_size),
          format(format), usage_flags(usage_flags) {}

    // The estimated bytes the texture takes: all its mip levels, slices and
    // samples. Block-compressed levels count whole 4x4 blocks.
    static std::uint64_t memory_size(const texture_desc& desc);
};

}  // namespace zel::graphics
