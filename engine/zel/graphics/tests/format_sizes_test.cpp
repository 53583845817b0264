#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace {

using namespace zel::graphics;

DXGI_FORMAT f(unsigned n) { return static_cast<DXGI_FORMAT>(n); }

std::string error_of(auto call) {
    try {
        call();
    } catch (const graphics_error& e) {
        return e.what();
    }
    return "";
}

TEST(BytesPerPixel, FollowsTheFormatFamilies) {
    struct row {
        unsigned first, last, bytes;
    };
    const std::vector<row> table{{1, 4, 16},  {5, 8, 12},  {9, 22, 8},   {23, 47, 4},  {67, 67, 4},
                                 {87, 88, 4}, {91, 91, 4}, {48, 59, 2},  {85, 86, 2},  {60, 65, 1},
                                 {73, 78, 1}, {82, 84, 1}, {94, 99, 1},  {0, 0, 0},    {68, 69, 0},
                                 {89, 90, 0}, {92, 93, 0}, {100, 132, 0}};
    for (const auto& r : table)
        for (unsigned n = r.first; n <= r.last; ++n) EXPECT_EQ(bytes_per_pixel(f(n)), r.bytes) << "format " << n;
}

TEST(BytesPerPixel, SubBytePixelsThrow) {
    struct row {
        unsigned first, last;
        const char* message;
    };
    for (const auto& r : {row{66, 66, "bytes per pixel for R1 is less than 1"},
                          row{70, 72, "bytes per pixel for BC1 is less than 1"},
                          row{79, 81, "bytes per pixel for BC4 is less than 1"}})
        for (unsigned n = r.first; n <= r.last; ++n)
            EXPECT_EQ(error_of([&] { bytes_per_pixel(f(n)); }), r.message) << "format " << n;
}

TEST(FormatChannelCount, FollowsTheFormatFamilies) {
    struct row {
        unsigned first, last;
        int channels;
    };
    const std::vector<row> table{{5, 8, 3},   {19, 22, 3}, {26, 26, 3}, {70, 72, 3}, {85, 85, 3}, {97, 99, 3},
                                 {15, 18, 2}, {33, 38, 2}, {44, 52, 2}, {82, 84, 2}, {39, 43, 1}, {53, 66, 1},
                                 {79, 81, 1}, {0, 4, 4},   {9, 14, 4},  {23, 25, 4}, {27, 32, 4}, {67, 67, 4},
                                 {73, 78, 4}, {86, 88, 4}};
    for (const auto& r : table)
        for (unsigned n = r.first; n <= r.last; ++n) EXPECT_EQ(format_channel_count(f(n)), r.channels) << "format " << n;
}

TEST(FormatChannelCount, PackedAndUnknownFormatsThrow) {
    EXPECT_EQ(error_of([] { format_channel_count(f(68)); }), "DXGI_FORMAT_R8G8_B8G8_UNORM size is unknown!");
    EXPECT_EQ(error_of([] { format_channel_count(f(69)); }), "DXGI_FORMAT_G8R8_G8B8_UNORM size is unknown!");
    for (unsigned n : {89u, 93u, 94u, 96u, 100u, 115u, 1000u})
        EXPECT_EQ(error_of([&] { format_channel_count(f(n)); }), "Unknown DXGI format!") << "format " << n;
}

TEST(TextureMemorySize, CountsLevelsSlicesSamplesAndBlocks) {
    struct row {
        const char* name;
        texture_desc desc;
        std::uint64_t bytes;
    };
    auto desc = [](DXGI_FORMAT format, int w, int h, int depth, int mips, int array, int samples = 1) {
        texture_desc d(format, texture_desc::shader_resource, w, h, depth, mips, array);
        d.sample_count = samples;
        return d;
    };
    const std::vector<row> table{
        {"RGBA8 256 full chain", desc(DXGI_FORMAT_R8G8B8A8_UNORM, 256, 256, 0, 0, 1), 349524},
        {"RGBA8 256 one level", desc(DXGI_FORMAT_R8G8B8A8_UNORM, 256, 256, 0, 1, 1), 262144},
        {"RGBA8 256 three levels", desc(DXGI_FORMAT_R8G8B8A8_UNORM, 256, 256, 0, 3, 1), (65536 + 16384 + 4096) * 4},
        {"RGBA8 4x1 full chain", desc(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 1, 0, 0, 1), (4 + 2 + 1) * 4},
        {"BC1 256 full chain", desc(DXGI_FORMAT_BC1_UNORM, 256, 256, 0, 0, 1), 43688},
        {"BC3 4x4 full chain", desc(DXGI_FORMAT_BC3_UNORM, 4, 4, 0, 0, 1), 16},
        {"BC3 4x4 one level", desc(DXGI_FORMAT_BC3_UNORM, 4, 4, 0, 1, 1), 16},
        {"BC7 6x2 one level", desc(DXGI_FORMAT_BC7_UNORM, 6, 2, 0, 1, 1), 8 * 4},
        {"BC7 16 two levels", desc(DXGI_FORMAT_BC7_UNORM, 16, 16, 0, 2, 1), 256 + 64},
        {"BC4 8x8 full chain", desc(DXGI_FORMAT_BC4_UNORM, 8, 8, 0, 0, 1), (64 + 16) / 2},
        {"cube RGBA16F", desc(DXGI_FORMAT_R16G16B16A16_FLOAT, 64, 64, 0, 1, 6), 64 * 64 * 8 * 6},
        {"volume R8 with mips", desc(DXGI_FORMAT_R8_UNORM, 8, 8, 4, 2, 0), (64 + 16) * 4},
        {"R1 one level", desc(DXGI_FORMAT_R1_UNORM, 64, 8, 0, 1, 1), 64},
        {"multisampled", desc(DXGI_FORMAT_R8G8B8A8_UNORM, 16, 16, 0, 1, 1, 4), 16 * 16 * 4 * 4},
        {"no size format", desc(DXGI_FORMAT_R8G8_B8G8_UNORM, 16, 16, 0, 1, 1), 0},
    };
    for (const auto& r : table) EXPECT_EQ(texture_desc::memory_size(r.desc), r.bytes) << r.name;
}

TEST(TextureDesc, DefaultsDescribeOneShaderResourceSample) {
    const texture_desc d;
    EXPECT_EQ(d.mip_levels, 1);
    EXPECT_EQ(d.sample_count, 1);
    EXPECT_EQ(d.usage_flags, texture_desc::shader_resource);
    EXPECT_FALSE(d.tiled_layout);
}

TEST(StandardTileShape, FollowsBitsPerTexelAndLeavesOthersUntouched) {
    struct row {
        DXGI_FORMAT format;
        int width, height;
    };
    for (const auto& r : {row{DXGI_FORMAT_BC1_UNORM, 512, 256}, row{DXGI_FORMAT_BC7_UNORM, 256, 256},
                          row{DXGI_FORMAT_R8_UNORM, 256, 256}, row{DXGI_FORMAT_R16_FLOAT, 256, 128},
                          row{DXGI_FORMAT_R8G8B8A8_UNORM, 128, 128}, row{DXGI_FORMAT_R16G16B16A16_FLOAT, 128, 64},
                          row{DXGI_FORMAT_R32G32B32A32_FLOAT, 64, 64}, row{DXGI_FORMAT_R32G32B32_FLOAT, -1, -1},
                          row{DXGI_FORMAT_R1_UNORM, -1, -1}, row{DXGI_FORMAT_UNKNOWN, -1, -1}}) {
        int w = -1, h = -1;
        standard_tile_shape(r.format, w, h);
        EXPECT_EQ(w, r.width) << "format " << r.format;
        EXPECT_EQ(h, r.height) << "format " << r.format;
    }
}

}  // namespace
