#pragma once
// One mip level of one slice of a texture, and the sizes of formats.
#include <cstdint>
#include <vector>

#include "converter/format_names.hpp"
#include "platform/texcomp/conversion_kit.hpp"

namespace assetsmith {

// Width and height in pixels of a format's compression block (1 for formats
// without blocks).
std::uint32_t block_width(format_index format);
std::uint32_t block_height(format_index format);

// Bytes of a w × h surface: whole blocks across and down times the bits of
// one element or block. Formats whose size the SDK does not define (ETC2,
// EAC, and anything past 184) fail with the SDK's error.
std::uint64_t surface_byte_size(std::uint32_t width, std::uint32_t height, format_index format);

struct surface {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t byte_size = 0;
    format_index format = 0;
    std::vector<std::uint8_t> pixels;  // byte_size bytes
    std::uint8_t srgb = 0;
    std::int32_t channel_count = 4;

    // A surface with zeroed pixel data of the format's size.
    static surface make(std::uint32_t width, std::uint32_t height, format_index format, std::uint8_t srgb,
                        std::int32_t channel_count);

    // The conversion kit's descriptor of this surface, pointing at its
    // pixels: made when needed, so a copied surface never points at another
    // surface's data. It names the format's real block size (the ASTC
    // footprints are not all 4 × 4).
    platform::texcomp::kit_texture kit_texture() const;

    float* floats() { return reinterpret_cast<float*>(pixels.data()); }
    const float* floats() const { return reinterpret_cast<const float*>(pixels.data()); }
};

}  // namespace assetsmith
