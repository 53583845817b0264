#include "engine_d3d11/dxgi/formats.hpp"

#include <cstdint>
#include <utility>

#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace zel::dxgi::inline d3d11 {
namespace {

struct named_format {
    const char* name;
    std::uint32_t format;
};

// Searched in this order: "UNKNOWN", the full names of 1 to 84, 94 to 99
// and 85 to 88, then the short names. Formats 89 to 93 have no name.
constexpr named_format names[] = {
    {"UNKNOWN", 0},
    {"R32G32B32A32_TYPELESS", 1},
    {"R32G32B32A32_FLOAT", 2},
    {"R32G32B32A32_UINT", 3},
    {"R32G32B32A32_SINT", 4},
    {"R32G32B32_TYPELESS", 5},
    {"R32G32B32_FLOAT", 6},
    {"R32G32B32_UINT", 7},
    {"R32G32B32_SINT", 8},
    {"R16G16B16A16_TYPELESS", 9},
    {"R16G16B16A16_FLOAT", 10},
    {"R16G16B16A16_UNORM", 11},
    {"R16G16B16A16_UINT", 12},
    {"R16G16B16A16_SNORM", 13},
    {"R16G16B16A16_SINT", 14},
    {"R32G32_TYPELESS", 15},
    {"R32G32_FLOAT", 16},
    {"R32G32_UINT", 17},
    {"R32G32_SINT", 18},
    {"R32G8X24_TYPELESS", 19},
    {"D32_FLOAT_S8X24_UINT", 20},
    {"R32_FLOAT_X8X24_TYPELESS", 21},
    {"X32_TYPELESS_G8X24_UINT", 22},
    {"R10G10B10A2_TYPELESS", 23},
    {"R10G10B10A2_UNORM", 24},
    {"R10G10B10A2_UINT", 25},
    {"R11G11B10_FLOAT", 26},
    {"R8G8B8A8_TYPELESS", 27},
    {"R8G8B8A8_UNORM", 28},
    {"R8G8B8A8_UNORM_SRGB", 29},
    {"R8G8B8A8_UINT", 30},
    {"R8G8B8A8_SNORM", 31},
    {"R8G8B8A8_SINT", 32},
    {"R16G16_TYPELESS", 33},
    {"R16G16_FLOAT", 34},
    {"R16G16_UNORM", 35},
    {"R16G16_UINT", 36},
    {"R16G16_SNORM", 37},
    {"R16G16_SINT", 38},
    {"R32_TYPELESS", 39},
    {"D32_FLOAT", 40},
    {"R32_FLOAT", 41},
    {"R32_UINT", 42},
    {"R32_SINT", 43},
    {"R24G8_TYPELESS", 44},
    {"D24_UNORM_S8_UINT", 45},
    {"R24_UNORM_X8_TYPELESS", 46},
    {"X24_TYPELESS_G8_UINT", 47},
    {"R8G8_TYPELESS", 48},
    {"R8G8_UNORM", 49},
    {"R8G8_UINT", 50},
    {"R8G8_SNORM", 51},
    {"R8G8_SINT", 52},
    {"R16_TYPELESS", 53},
    {"R16_FLOAT", 54},
    {"D16_UNORM", 55},
    {"R16_UNORM", 56},
    {"R16_UINT", 57},
    {"R16_SNORM", 58},
    {"R16_SINT", 59},
    {"R8_TYPELESS", 60},
    {"R8_UNORM", 61},
    {"R8_UINT", 62},
    {"R8_SNORM", 63},
    {"R8_SINT", 64},
    {"A8_UNORM", 65},
    {"R1_UNORM", 66},
    {"R9G9B9E5_SHAREDEXP", 67},
    {"R8G8_B8G8_UNORM", 68},
    {"G8R8_G8B8_UNORM", 69},
    {"BC1_TYPELESS", 70},
    {"BC1_UNORM", 71},
    {"BC1_UNORM_SRGB", 72},
    {"BC2_TYPELESS", 73},
    {"BC2_UNORM", 74},
    {"BC2_UNORM_SRGB", 75},
    {"BC3_TYPELESS", 76},
    {"BC3_UNORM", 77},
    {"BC3_UNORM_SRGB", 78},
    {"BC4_TYPELESS", 79},
    {"BC4_UNORM", 80},
    {"BC4_SNORM", 81},
    {"BC5_TYPELESS", 82},
    {"BC5_UNORM", 83},
    {"BC5_SNORM", 84},
    {"BC6H_TYPELESS", 94},
    {"BC6H_UF16", 95},
    {"BC6H_SF16", 96},
    {"BC7_TYPELESS", 97},
    {"BC7_UNORM", 98},
    {"BC7_UNORM_SRGB", 99},
    {"B5G6R5_UNORM", 85},
    {"B5G5R5A1_UNORM", 86},
    {"B8G8R8A8_UNORM", 87},
    {"B8G8R8X8_UNORM", 88},
    {"R8G8B8A8", 28},
    {"R16G16", 35},
    {"R32", 41},
    {"R8G8", 49},
    {"R16", 54},
    {"R8", 61},
    {"BC1", 71},
    {"BC2", 74},
    {"BC3", 77},
    {"BC4", 80},
    {"BC5", 83},
    {"BC6H", 95},
    {"BC7", 98},
};

bool within(std::uint32_t value, std::uint32_t first, std::uint32_t last) { return value >= first && value <= last; }

}  // namespace

DXGI_FORMAT format_from_name(const std::string& name) {
    for (const auto& entry : names)
        if (name == entry.name) return static_cast<DXGI_FORMAT>(entry.format);
    throw dxgi_error("\"" + name + "\" is not a valid format");
}

int bytes_per_pixel(DXGI_FORMAT format) {
    const std::uint32_t f = format;
    if (within(f, 1, 4)) return 16;
    if (within(f, 5, 8)) return 12;
    if (within(f, 9, 22)) return 8;
    // 89 to 93 are four-byte formats like 87, 88 and 91.
    if (within(f, 23, 47) || f == 67 || within(f, 87, 93)) return 4;
    if (within(f, 48, 59) || f == 85 || f == 86) return 2;
    // Block-compressed formats of 16 bytes per 4x4 block count as 1.
    if (within(f, 60, 65) || within(f, 73, 78) || within(f, 82, 84) || within(f, 94, 99)) return 1;
    if (f == 66) throw dxgi_error("bytes per pixel for R1 is less than 1");
    if (within(f, 70, 72)) throw dxgi_error("bytes per pixel for BC1 is less than 1");
    if (within(f, 79, 81)) throw dxgi_error("bytes per pixel for BC4 is less than 1");
    return 0;
}

int channel_count(DXGI_FORMAT format) {
    const std::uint32_t f = format;
    if (f == 0 || within(f, 1, 4) || within(f, 9, 14) || within(f, 23, 25) || within(f, 27, 32) || f == 67 ||
        within(f, 73, 78) || within(f, 86, 88))
        return 4;
    if (within(f, 5, 8) || within(f, 19, 22) || f == 26 || within(f, 70, 72) || f == 85 || within(f, 97, 99))
        return 3;
    if (within(f, 15, 18) || within(f, 33, 38) || within(f, 44, 52) || within(f, 82, 84)) return 2;
    if (within(f, 39, 43) || within(f, 53, 66) || within(f, 79, 81)) return 1;
    if (f == 68) throw dxgi_error("DXGI_FORMAT_R8G8_B8G8_UNORM size is unknown!");
    if (f == 69) throw dxgi_error("DXGI_FORMAT_G8R8_G8B8_UNORM size is unknown!");
    throw dxgi_error("Unknown DXGI format!");
}

bool has_16_bit_channels(DXGI_FORMAT format) {
    const std::uint32_t f = format;
    return within(f, 9, 14) || within(f, 33, 38) || within(f, 53, 59);
}

}  // namespace zel::dxgi::inline d3d11
