#pragma once
// A source image decoded from memory into four channels per pixel: 32-bit
// floats for Radiance HDR files, 8-bit values for everything else.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetsmith {

struct decoded_image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int file_channels = 0;  // the file's own channel count (3 for Radiance)
    bool hdr = false;
    std::vector<std::uint8_t> bytes;  // 8-bit mode: 4 per pixel
    std::vector<float> floats;        // HDR mode: 4 per pixel, alpha 1
};

// True when the data begins like a Radiance file.
bool is_radiance(const std::vector<std::uint8_t>& data);

// Reads the whole file and decodes it; a file that cannot be read or decoded
// throws std::runtime_error "Failed to load image " and the path.
decoded_image load_image(const std::filesystem::path& path);

}  // namespace assetsmith
