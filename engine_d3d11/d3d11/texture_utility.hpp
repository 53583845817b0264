#pragma once
// Texture files: loading DDS files and every image type the imaging
// component decodes into 2D textures, and saving a texture to an image file.
#include <cstdint>
#include <memory>

#include <boost/filesystem/path.hpp>

#include "platform/dxgi/dxgi.hpp"

namespace zel::inline d3d11 {

class device_context;
class device_resources;
class resource;
class texture_2d;

// The file formats a texture is saved as, numbered as the platform's
// image file formats; the frame output writes BMP.
enum image_file_format : std::int32_t {
    image_file_format_bmp = 0,
    image_file_format_jpg = 1,
    image_file_format_png = 3,
    image_file_format_dds = 4,
    image_file_format_tiff = 10,
    image_file_format_gif = 11,
    image_file_format_wmp = 12,
};

// Reads the file through the engine's file streams (mounted archives first,
// then disk) and makes a texture of it: a DDS texture when the DDS loader
// takes the bytes, else an image through the imaging component. Each halve
// count halves the largest side. The format argument is not used: the file
// decides. A file neither loader takes throws function_error with the
// imaging loader's result, the file's path as the last context; a DDS file
// that holds no 2D texture (1D or volume) throws function_error
// E_NOINTERFACE.
std::shared_ptr<texture_2d> load_texture_2d(const boost::filesystem::path& path, const device_resources& resources,
                                            DXGI_FORMAT format, int halve_count);
std::shared_ptr<texture_2d> load_texture_2d(const boost::filesystem::path& path, const device_resources& resources,
                                            int halve_count);

// Writes the texture to an image file; a failure throws function_error.
void save_texture_to_file(const device_context& context, const resource& texture,
                          const boost::filesystem::path& filepath, image_file_format format);

}  // namespace zel::d3d11
