#pragma once
// The pixels of one image-definition output: its sources combined channel by
// channel, in the order of the entry's sources.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace assetsmith {

// One source of a combination: an image file, or a constant value.
struct combine_source {
    std::filesystem::path path;     // the image file; unused for a constant
    std::optional<float> constant;  // set for a constant-value source
};

struct combined_image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hdr = false;
    std::int32_t channel_count = 0;   // channels filled by the sources
    std::vector<std::uint8_t> bytes;  // 8-bit mode: 4 per pixel
    std::vector<float> floats;        // HDR mode: 4 per pixel
};

// Combines the sources: the first must be an image and sets the size and the
// HDR mode; every later source fills the next channels, as many as it has
// (capped by channel_counts[k] for the k-th source). Constants of 8-bit
// outputs are given in 0 to 255 and limited to that range. Failures throw
// std::runtime_error with the converter's messages.
combined_image combine_sources(const std::vector<combine_source>& sources,
                               const std::vector<std::int32_t>& channel_counts);

}  // namespace assetsmith
