#pragma once
// Source images and DDS reading for the image conversion tests: PNG and
// Radiance files written with stb_image_write, DDS files read back field by
// field.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "converter/tests/tree_fixture.hpp"

namespace assetsmith::testing {

// Writes a PNG of `channels` channels (1 grey, 2 grey-alpha, 3 RGB, 4 RGBA).
inline void write_png(const std::filesystem::path& path, int width, int height, int channels,
                      const std::vector<std::uint8_t>& pixels) {
    std::filesystem::create_directories(path.parent_path());
    stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels);
}

inline void write_hdr(const std::filesystem::path& path, int width, int height, const std::vector<float>& rgb) {
    std::filesystem::create_directories(path.parent_path());
    stbi_write_hdr(path.c_str(), width, height, 3, rgb.data());
}

// A width × height image whose every pixel is `pixel` (channels values).
inline std::vector<std::uint8_t> solid(int width, int height, std::vector<std::uint8_t> pixel) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    return pixels;
}

struct dds_view {
    std::string bytes;
    std::uint32_t word(std::size_t offset) const {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    std::uint32_t height() const { return word(12); }
    std::uint32_t width() const { return word(16); }
    std::uint32_t levels() const { return word(28); }
    std::uint32_t dxgi_format() const { return word(128); }
    std::uint32_t array_size() const { return word(140); }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()) + 148; }
};

inline dds_view read_dds(const std::filesystem::path& path) { return {read_file(path)}; }

}  // namespace assetsmith::testing
