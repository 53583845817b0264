#include "engine/zel/graphics/format_sizes.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {
namespace {

bool in(std::uint32_t f, std::uint32_t first, std::uint32_t last) { return f >= first && f <= last; }

bool is_bc1(std::uint32_t f) { return in(f, 70, 72); }
bool is_bc4(std::uint32_t f) { return in(f, 79, 81); }

}  // namespace

std::uint32_t bytes_per_pixel(DXGI_FORMAT format) {
    const std::uint32_t f = format;
    if (in(f, 1, 4)) return 16;
    if (in(f, 5, 8)) return 12;
    if (in(f, 9, 22)) return 8;
    if (in(f, 23, 47) || f == 67 || f == 87 || f == 88 || f == 91) return 4;
    if (in(f, 48, 59) || f == 85 || f == 86) return 2;
    if (in(f, 60, 65) || in(f, 73, 78) || in(f, 82, 84) || in(f, 94, 99)) return 1;
    if (f == 66) throw graphics_error("bytes per pixel for R1 is less than 1");
    if (is_bc1(f)) throw graphics_error("bytes per pixel for BC1 is less than 1");
    if (is_bc4(f)) throw graphics_error("bytes per pixel for BC4 is less than 1");
    return 0;
}

std::int32_t format_channel_count(DXGI_FORMAT format) {
    const std::uint32_t f = format;
    if (in(f, 5, 8) || in(f, 19, 22) || f == 26 || in(f, 70, 72) || f == 85 || in(f, 97, 99)) return 3;
    if (in(f, 15, 18) || in(f, 33, 38) || in(f, 44, 52) || in(f, 82, 84)) return 2;
    if (in(f, 39, 43) || in(f, 53, 66) || in(f, 79, 81)) return 1;
    if (f == 68) throw graphics_error("DXGI_FORMAT_R8G8_B8G8_UNORM size is unknown!");
    if (f == 69) throw graphics_error("DXGI_FORMAT_G8R8_G8B8_UNORM size is unknown!");
    if (f >= 89 && (f <= 96 || f >= 100)) throw graphics_error("Unknown DXGI format!");
    return 4;
}

bool is_block_compressed(DXGI_FORMAT format) { return in(format, 70, 84) || in(format, 94, 99); }

std::uint32_t bits_per_texel(DXGI_FORMAT format) {
    if (format == DXGI_FORMAT_R1_UNORM) return 1;
    if (is_bc1(format) || is_bc4(format)) return 4;
    return 8 * bytes_per_pixel(format);
}

void standard_tile_shape(DXGI_FORMAT format, std::int32_t& tile_width, std::int32_t& tile_height) {
    switch (bits_per_texel(format)) {
        case 4: tile_width = 512; tile_height = 256; break;
        case 8: tile_width = 256; tile_height = 256; break;
        case 16: tile_width = 256; tile_height = 128; break;
        case 32: tile_width = 128; tile_height = 128; break;
        case 64: tile_width = 128; tile_height = 64; break;
        case 128: tile_width = 64; tile_height = 64; break;
        default: break;
    }
}

}  // namespace zel::graphics
