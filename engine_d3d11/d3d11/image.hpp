#pragma once
// Pixel data the program hands to texture creation.
#include <cstdint>

namespace zel::inline d3d11 {

class image {
public:
    image() = default;
    // Allocates width x height x depth x bytes per element bytes, tightly pitched.
    image(std::uint64_t width, std::uint64_t height, std::uint64_t depth, std::uint64_t bytes_per_element);
    image(const image&) = delete;
    image& operator=(const image&) = delete;
    ~image() { release(); }
    // Frees the pixels when owned; clears pointer and flag either way.
    void release();

    bool owns_data = false;
    unsigned char* pixels = nullptr;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t depth = 0;
    std::uint64_t bytes_per_element = 0;
    std::uint64_t row_pitch = 0;
    std::uint64_t slice_pitch = 0;
    bool flag_a = false;
    bool flag_b = false;
};

}  // namespace zel::d3d11
