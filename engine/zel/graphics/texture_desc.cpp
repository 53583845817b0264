#include "engine/zel/graphics/texture_desc.hpp"

#include <algorithm>

#include "engine/zel/graphics/format_sizes.hpp"

namespace zel::graphics {
namespace {

// A block-compressed side: raised to at least 4, rounded up to whole blocks.
std::uint32_t block_side(std::uint32_t x) { return (std::max(x, 4u) + 3u) / 4u * 4u; }

// The next block-compressed level's side.
std::uint32_t next_block_side(std::uint32_t x) { return block_side(std::max(4u, x / 2u)); }

std::uint64_t block_compressed_pixels(std::uint32_t w, std::uint32_t h, std::int32_t levels) {
    if (levels == 1) return std::uint64_t{block_side(w)} * block_side(h);
    std::uint64_t pixels = std::uint32_t(w * h);
    if (levels == 0) {
        if (w == 4 && h == 4) return 16;
        // The chain ends with its 4x4 level, which counts like any other.
        std::uint32_t a = next_block_side(w), b = next_block_side(h);
        while (!(a == 4 && b == 4)) {
            pixels += std::uint32_t(a * b);
            a = next_block_side(a);
            b = next_block_side(b);
        }
        return pixels + 16;
    }
    std::uint32_t a = w, b = h;
    for (std::int32_t level = 1; level < levels; ++level) {
        a = next_block_side(a);
        b = next_block_side(b);
        pixels += std::uint32_t(a * b);
    }
    return pixels;
}

std::uint64_t plain_pixels(std::uint32_t w, std::uint32_t h, std::int32_t levels) {
    if (levels == 1) return std::uint32_t(w * h);
    std::uint64_t pixels = 0;
    std::uint32_t a = w, b = h;
    for (std::int32_t level = 0; levels == 0 || level < levels; ++level) {
        pixels += std::uint32_t(a * b);
        if (levels == 0 && a <= 1 && b <= 1) break;
        a = std::max(1u, a / 2u);
        b = std::max(1u, b / 2u);
    }
    return pixels;
}

}  // namespace

std::uint64_t texture_desc::memory_size(const texture_desc& desc) {
    const auto w = static_cast<std::uint32_t>(desc.width);
    const auto h = static_cast<std::uint32_t>(desc.height);
    const std::uint64_t slices = static_cast<std::uint64_t>(std::max({desc.depth, desc.array_size, 1}));
    const bool compressed = is_block_compressed(desc.format);
    const std::uint64_t pixels =
        slices * (compressed ? block_compressed_pixels(w, h, desc.mip_levels) : plain_pixels(w, h, desc.mip_levels));
    const std::uint64_t bits = bits_per_texel(desc.format);
    return pixels * static_cast<std::uint64_t>(static_cast<std::uint32_t>(desc.sample_count)) * bits / 8;
}

}  // namespace zel::graphics
