#pragma once
// The JPEG XR writer over jxrlib, kept apart from the stand-in's Windows
// declarations, which jxrlib's own headers would clash with.
#include <cstdint>
#include <vector>

namespace platform::wic {

// A lossless JPEG XR file of `channels` 8-bit channels (1 gray, 3 RGB, 4
// RGBA), rows back to back; false when the library refuses the image.
bool encode_jpeg_xr_lossless(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, int channels,
                             std::vector<std::uint8_t>& file);

}  // namespace platform::wic
