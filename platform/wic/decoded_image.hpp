#pragma once
// An image file decoded by the stand-in's decoders: its container, size,
// pixel format, pixels and the metadata the texture loader reads.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/wic/wic.hpp"

namespace platform::wic {

struct decoded_image {
    GUID container{};
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    UINT stride = 0;
    std::vector<BYTE> pixels;
    // The rendering intent of a PNG file's sRGB chunk.
    std::optional<BYTE> srgb_intent;
};

// The container of an image file by its signature; S_OK and the container,
// or WINCODEC_ERR_COMPONENTNOTFOUND for a file no decoder here reads.
HRESULT identify_container(const BYTE* data, std::size_t size, GUID* container);

// Decodes the whole file: WINCODEC_ERR_COMPONENTNOTFOUND for an unknown
// container, WINCODEC_ERR_BADIMAGE for a damaged or truncated file (also one
// whose header promises far more pixels than its size can hold),
// WINCODEC_ERR_IMAGESIZEOUTOFRANGE for one larger than the decoders hold.
HRESULT decode_image(const BYTE* data, std::size_t size, decoded_image& image);

// The rendering intent of the sRGB chunk of a PNG file, read from the
// chunks before the image data; nothing when there is none or the file is
// not PNG.
std::optional<BYTE> png_srgb_intent(const BYTE* data, std::size_t size);

}  // namespace platform::wic
