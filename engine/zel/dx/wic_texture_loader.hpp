#pragma once
// Images of every type the imaging component decodes (PNG, JPEG, BMP, ...)
// made into single-level 2-D textures: pixels converted to a format
// Direct3D reads, images above 16384 pixels scaled down, sRGB images given
// sRGB formats.
#include <cstdint>

#include "engine/zel/dx/texture_creation_function.hpp"
#include "platform/wic/wic.hpp"

namespace zel::graphics::dx {

// The longest side a decoded image keeps.
inline constexpr std::uint32_t max_wic_texture_size = 16384;

// The process-wide imaging factory, made on first use (joining COM on the
// calling thread when it has not); null when it cannot be made, and the
// next call tries again. Lives as long as the process.
IWICImagingFactory* wic_factory();

// Bits per pixel of a WIC pixel format; 0 when unknown.
std::uint32_t wic_bits_per_pixel(REFWICPixelFormatGUID format);

// The DXGI format a WIC pixel format is used as unchanged; 0 when none.
DXGI_FORMAT dxgi_format_of_wic_pixel_format(REFWICPixelFormatGUID format);

// The WIC pixel format that holds pixels of a DXGI format unchanged (sRGB
// formats as their linear twins); GUID_WICPixelFormatDontCare when none.
GUID wic_pixel_format_of_dxgi_format(DXGI_FORMAT format);

// The WIC format a frame of `format` is converted to; null when it is used
// as it is or cannot be used at all.
const GUID* wic_conversion_target(REFWICPixelFormatGUID format);

// Whether the format is the sRGB variant of one an image decodes to.
bool is_srgb_variant(DXGI_FORMAT format);

// The sRGB variant of the format when the image says it is sRGB (a PNG
// sRGB chunk, or the colour space 1 of other containers).
DXGI_FORMAT apply_srgb_from_metadata(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame, DXGI_FORMAT format);

// The size an image is decoded at: at most 16384 on its longer side, the
// aspect ratio kept in single precision; a side that would become 0 keeps
// one pixel.
void wic_texture_size(std::uint32_t width, std::uint32_t height, std::uint32_t& new_width, std::uint32_t& new_height);

// Unusable input (null data, no factory, a pixel format no table holds)
// gives an empty texture and leaves `out_desc` unwritten; a failing WIC
// call throws function_error with its result, and an image whose pixels
// do not fit 32-bit sizes throws dx_error.
native_texture create_wic_texture_from_memory(texture_creation_function create, texture_desc* out_desc,
                                              const std::uint8_t* data, std::uint64_t size);

}  // namespace zel::graphics::dx
