#include "converter/surface.hpp"

#include <limits>
#include <stdexcept>

#include "converter/format_tables.hpp"

namespace assetsmith {

std::uint32_t block_width(format_index format) {
    if (format >= 131 && format <= 158) return 4;
    if (format >= 159 && format <= 162) return 5;
    if (format >= 163 && format <= 166) return 6;
    if (format >= 167 && format <= 172) return 8;
    if (format >= 173 && format <= 180) return 10;
    if (format >= 181 && format <= 184) return 12;
    return 1;
}

std::uint32_t block_height(format_index format) {
    if (format >= 131 && format <= 160) return 4;
    if ((format >= 161 && format <= 164) || format == 167 || format == 168 || format == 173 || format == 174) return 5;
    if (format == 165 || format == 166 || format == 169 || format == 170 || format == 175 || format == 176) return 6;
    if (format == 171 || format == 172 || format == 177 || format == 178) return 8;
    if (format >= 179 && format <= 182) return 10;
    if (format == 183 || format == 184) return 12;
    return 1;
}

std::uint64_t surface_byte_size(std::uint32_t width, std::uint32_t height, format_index format) {
    std::uint64_t bits;
    if (format <= 130 || (format >= 147 && format <= 156) || format >= format_count)
        bits = 8ull * vq_gfx::bytesize(sdk_format(format));
    else if ((format >= 131 && format <= 134) || format == 139 || format == 140)
        bits = 64;
    else
        bits = 128;
    const std::uint64_t across = width == 0 ? 0 : (width - 1) / block_width(format) + 1;
    const std::uint64_t down = height == 0 ? 0 : (height - 1) / block_height(format) + 1;
    return across * down * bits / 8;
}

surface surface::make(std::uint32_t width, std::uint32_t height, format_index format, std::uint8_t srgb,
                      std::int32_t channel_count) {
    surface result;
    result.width = width;
    result.height = height;
    result.format = format;
    result.byte_size = surface_byte_size(width, height, format);
    // The kit's descriptor holds the size in 32 bits.
    if (result.byte_size > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("Texture level of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is too large to convert");
    result.pixels.assign(result.byte_size, 0);
    result.srgb = srgb;
    result.channel_count = channel_count;
    return result;
}

platform::texcomp::kit_texture surface::kit_texture() const {
    platform::texcomp::kit_texture descriptor;
    descriptor.size = platform::texcomp::kit_texture_size;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.pitch = 0;
    descriptor.format = static_cast<platform::texcomp::kit_format>(kit_format_of(format));
    descriptor.block_height = static_cast<std::uint8_t>(block_height(format));
    descriptor.block_width = static_cast<std::uint8_t>(block_width(format));
    descriptor.block_depth = 1;
    descriptor.data_size = static_cast<std::uint32_t>(byte_size);
    // The kit only writes through the destination's descriptor.
    descriptor.data = const_cast<std::uint8_t*>(pixels.data());
    return descriptor;
}

}  // namespace assetsmith
