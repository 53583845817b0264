#pragma once
// Reloads JPEG XR files through jxrlib for the encoder tests. Kept apart
// from the stand-in's headers, which jxrlib's own would clash with.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::wic::testing {

struct jpeg_xr_image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;  // 1 gray, 3 RGB, 4 RGBA as stored
    std::vector<std::uint8_t> pixels;
    std::string problem;  // empty when the file was read
};

jpeg_xr_image read_jpeg_xr(const std::string& path);

}  // namespace platform::wic::testing
