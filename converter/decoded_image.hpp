#pragma once
// A source image decoded from memory into four channels per pixel: 32-bit
// floats for Radiance HDR files, 8-bit values for everything else.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetsmith {

// The largest texture side the converter makes; a source image is refused
// from its header before its pixels are decoded.
constexpr std::uint32_t largest_image_side = 16384;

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

// Decodes a whole image file held in memory; `name` names it in messages. A
// side above `largest_side` in the header is refused before any decoding
// ("Image <name> is <w>x<h> pixels ..."); data that does not decode throws
// std::runtime_error "Failed to load image " and the name.
decoded_image decode_image(const std::vector<std::uint8_t>& data, const std::string& name,
                           std::uint32_t largest_side = largest_image_side);

// Reads the whole file and decodes it as above, named by its path.
decoded_image load_image(const std::filesystem::path& path);

}  // namespace assetsmith
