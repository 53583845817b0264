#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine_d3d11/dxgi/dxgi_errors.hpp"
#include "engine_d3d11/dxgi/formats.hpp"

namespace {

using namespace zel::dxgi;

// The message of the dxgi_error `call` throws, or "" when it throws none.
template <class Call>
std::string failure_of(Call call) {
    try {
        call();
    } catch (const dxgi_error& e) {
        return e.what();
    }
    return "";
}

DXGI_FORMAT format(int number) { return static_cast<DXGI_FORMAT>(number); }

TEST(FormatFromName, AcceptsFullAndShortNamesOnly) {
    struct named {
        const char* name;
        int expected;
    };
    const named accepted[] = {
        {"UNKNOWN", 0},          {"R32G32B32A32_TYPELESS", 1}, {"R8G8B8A8", 28},   {"R8G8B8A8_UNORM", 28},
        {"BC6H", 95},            {"BC6H_TYPELESS", 94},        {"BC7_UNORM_SRGB", 99}, {"B5G6R5_UNORM", 85},
        {"B8G8R8X8_UNORM", 88},  {"R16G16", 35},               {"R32", 41},        {"R8G8", 49},
        {"R16", 54},             {"R8", 61},                   {"BC1", 71},        {"BC2", 74},
        {"BC3", 77},             {"BC4", 80},                  {"BC5", 83},        {"BC7", 98},
        {"G8R8_G8B8_UNORM", 69}, {"BC5_SNORM", 84},
    };
    for (const auto& n : accepted) EXPECT_EQ(format_from_name(n.name), format(n.expected)) << n.name;

    // A prefix, another case, names of 89 to 93 and an empty name.
    for (const std::string rejected : {"UNK", "unknown", "B8G8R8A8_UNORM_SRGB", "R10G10B10_XR_BIAS_A2_UNORM",
                                       "B8G8R8X8_TYPELESS", "", "R8G8B8A8_UNORM "})
        EXPECT_EQ(failure_of([&] { format_from_name(rejected); }), "\"" + rejected + "\" is not a valid format");
}

TEST(FormatSizes, BytesPerPixelFollowsTheFormatFamilies) {
    struct sized {
        int format;
        int bytes;
    };
    const sized sizes[] = {{0, 0},   {1, 16}, {4, 16}, {5, 12}, {8, 12}, {9, 8},  {22, 8},  {23, 4},  {47, 4},
                           {48, 2},  {59, 2}, {60, 1}, {65, 1}, {67, 4}, {68, 0}, {69, 0},  {73, 1},  {74, 1},
                           {78, 1},  {82, 1}, {84, 1}, {85, 2}, {86, 2}, {87, 4}, {88, 4},  {89, 4},  {90, 4},
                           {91, 4},  {92, 4}, {93, 4}, {94, 1}, {99, 1}, {100, 0}, {1000, 0}};
    for (const auto& s : sizes) EXPECT_EQ(bytes_per_pixel(format(s.format)), s.bytes) << s.format;

    for (int f : {66}) EXPECT_EQ(failure_of([&] { bytes_per_pixel(format(f)); }), "bytes per pixel for R1 is less than 1");
    for (int f : {70, 71, 72})
        EXPECT_EQ(failure_of([&] { bytes_per_pixel(format(f)); }), "bytes per pixel for BC1 is less than 1") << f;
    for (int f : {79, 80, 81})
        EXPECT_EQ(failure_of([&] { bytes_per_pixel(format(f)); }), "bytes per pixel for BC4 is less than 1") << f;
}

TEST(FormatSizes, ChannelCountsFollowTheNamesLetters) {
    struct counted {
        int format;
        int channels;
    };
    const counted counts[] = {{0, 4},  {2, 4},  {6, 3},  {10, 4}, {16, 2}, {19, 3}, {22, 3}, {24, 4}, {26, 3},
                              {28, 4}, {34, 2}, {41, 1}, {45, 2}, {49, 2}, {54, 1}, {61, 1}, {66, 1}, {67, 4},
                              {71, 3}, {74, 4}, {77, 4}, {80, 1}, {83, 2}, {85, 3}, {86, 4}, {87, 4}, {88, 4},
                              {97, 3}, {98, 3}, {99, 3}};
    for (const auto& c : counts) EXPECT_EQ(channel_count(format(c.format)), c.channels) << c.format;

    EXPECT_EQ(failure_of([] { channel_count(format(68)); }), "DXGI_FORMAT_R8G8_B8G8_UNORM size is unknown!");
    EXPECT_EQ(failure_of([] { channel_count(format(69)); }), "DXGI_FORMAT_G8R8_G8B8_UNORM size is unknown!");
    for (int f : {89, 93, 94, 95, 96, 100, 255})
        EXPECT_EQ(failure_of([&] { channel_count(format(f)); }), "Unknown DXGI format!") << f;
}

TEST(FormatSizes, SixteenBitChannelsAreTheR16Families) {
    std::set<int> expected;
    for (int f = 9; f <= 14; ++f) expected.insert(f);
    for (int f = 33; f <= 38; ++f) expected.insert(f);
    for (int f = 53; f <= 59; ++f) expected.insert(f);
    for (int f = 0; f <= 120; ++f) EXPECT_EQ(has_16_bit_channels(format(f)), expected.count(f) == 1) << f;
}

}  // namespace
