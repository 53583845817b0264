#include "engine/zel/graphics/image.hpp"

#include <cstddef>

namespace zel::graphics {

image::image(std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel)
    : pixels(new std::uint8_t[std::size_t{width} * height * bytes_per_pixel]),
      width(width),
      height(height),
      bytes_per_pixel(bytes_per_pixel),
      row_pitch(width * bytes_per_pixel),
      slice_pitch(width * height * bytes_per_pixel) {}

image::~image() {
    if (owns) delete[] pixels;
    owns = false;
    pixels = nullptr;
}

}  // namespace zel::graphics
