#pragma once
// A processor-side image that renderers fill pixel by pixel before making a
// texture from it. Pixel (x, y, z) starts at byte
// x * bytes_per_pixel + y * row_pitch + z * slice_pitch.
#include <cstdint>

namespace zel::graphics {

class image {
public:
    // A new, uncleared array of width * height * bytes_per_pixel bytes,
    // owned by the image.
    image(std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel);
    // Deletes the pixels only when it owns them; the pointer is cleared
    // either way.
    ~image();
    image(const image&) = delete;
    image& operator=(const image&) = delete;

    std::uint64_t pixel_offset(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
        return std::uint64_t{x} * bytes_per_pixel + std::uint64_t{y} * row_pitch + std::uint64_t{z} * slice_pitch;
    }

    bool owns = true;
    std::uint8_t* pixels = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t bytes_per_pixel = 0;
    std::uint32_t row_pitch = 0;
    std::uint32_t slice_pitch = 0;
    // Set when the image is made; nothing here reads them.
    bool flag_0 = true;
    bool flag_1 = true;
};

}  // namespace zel::graphics
