#pragma once
// The file type a texture is saved as: 0 is a DDS file, every other value
// the image container of that number.
#include <cstdint>

namespace zel::graphics {

enum image_file_format : std::int32_t {
    image_file_dds = 0,
    image_file_bmp = 1,
    image_file_jpeg = 2,
    image_file_png = 3,
    image_file_tiff = 4,
    image_file_gif = 5,
    image_file_jpeg_xr = 6,
    image_file_ico = 7,
};

}  // namespace zel::graphics
