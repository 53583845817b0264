#include "converter/dds_file.hpp"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "converter/format_tables.hpp"
#include "converter/replaced_file.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t four_cc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

constexpr std::uint32_t dds_magic = four_cc('D', 'D', 'S', ' ');
// Marks the reserved words that carry the encoding quality.
constexpr std::uint32_t quality_marker = four_cc('A', 'S', 'M', 'Q');
constexpr std::size_t marker_word = 8;    // header word 8 = file offset 32
constexpr std::size_t quality_word = 9;   // file offset 36
constexpr std::uint32_t header_flags = 0x000A1007;  // caps, height, width, pixel format, mip count, linear size
constexpr std::uint32_t caps = 0x00401008;          // complex, texture, mip map
constexpr std::uint32_t pixel_format_fourcc = 0x4;
constexpr std::uint32_t pixel_format_rgb = 0x40;

// Formats DXGI has no value for, described to DDS readers by bit masks.
struct masked_format {
    format_index format;
    std::uint32_t red_mask;
    std::uint32_t green_mask;
    std::uint32_t blue_mask;
};
constexpr std::array<masked_format, 4> masked_formats = {{
    {23, 0x0000FF, 0x00FF00, 0xFF0000},  // r8g8b8_unorm: bytes R, G, B
    {29, 0x0000FF, 0x00FF00, 0xFF0000},  // r8g8b8_srgb
    {30, 0xFF0000, 0x00FF00, 0x0000FF},  // b8g8r8_unorm: bytes B, G, R
    {36, 0xFF0000, 0x00FF00, 0x0000FF},  // b8g8r8_srgb
}};

const masked_format* masked(format_index format) {
    for (const masked_format& entry : masked_formats) {
        if (entry.format == format) return &entry;
    }
    return nullptr;
}

void put(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string header_of(const texture& image, std::int32_t quality) {
    if (image.layers.empty() || image.layers.front().empty())
        throw std::runtime_error("Cannot write a DDS file for a texture without levels");
    const surface& top = image.layers.front().front();
    std::uint64_t linear_size = 0;
    for (const surface& level : image.layers.front()) linear_size += level.byte_size;

    std::array<std::uint32_t, 31> header{};  // the 124-byte header after the magic
    header[0] = 124;
    header[1] = header_flags;
    header[2] = top.height;
    header[3] = top.width;
    header[4] = static_cast<std::uint32_t>(linear_size);
    header[6] = static_cast<std::uint32_t>(image.level_count);
    header[marker_word - 1] = quality_marker;
    header[quality_word - 1] = static_cast<std::uint32_t>(quality);
    header[18] = 32;  // pixel format size
    const masked_format* mask = masked(image.format);
    if (mask) {
        header[19] = pixel_format_rgb;
        header[21] = 24;
        header[22] = mask->red_mask;
        header[23] = mask->green_mask;
        header[24] = mask->blue_mask;
    } else {
        header[19] = pixel_format_fourcc;
        header[20] = four_cc('D', 'X', '1', '0');
    }
    header[26] = caps;

    std::string bytes;
    put(bytes, dds_magic);
    for (std::uint32_t word : header) put(bytes, word);
    if (!mask) {
        put(bytes, dds_dxgi_format(image.format));
        put(bytes, 3);  // two-dimensional texture
        put(bytes, 0);
        put(bytes, static_cast<std::uint32_t>(image.layers.size()));
        put(bytes, 0);
    }
    return bytes;
}

}  // namespace

std::uint32_t dds_dxgi_format(format_index format) {
    switch (format) {
    case 43: return 29;  // r8g8b8a8_srgb: DXGI R8G8B8A8_UNORM_SRGB
    case 50: return 91;  // b8g8r8a8_srgb: DXGI B8G8R8A8_UNORM_SRGB
    case 57: return 29;  // a8b8g8r8_srgb_pack32 lies in memory as R, G, B, A
    default: return dxgi_format_of(format);
    }
}

void write_dds(const texture& image, const fs::path& path, std::int32_t quality) {
    const std::string header = header_of(image, quality);
    write_replacing(path, "DDS file", [&](std::ostream& file) {
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        for (const auto& slice : image.layers) {
            for (const surface& level : slice)
                file.write(reinterpret_cast<const char*>(level.pixels.data()), static_cast<std::streamsize>(level.byte_size));
        }
    });
}

std::optional<std::int32_t> dds_quality(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[40];
    if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return std::nullopt;
    const auto word = [&](std::size_t offset) {
        return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    };
    if (word(0) != dds_magic || word(4 * marker_word) != quality_marker) return std::nullopt;
    return static_cast<std::int32_t>(word(4 * quality_word));
}

}  // namespace assetsmith
