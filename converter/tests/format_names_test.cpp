#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "converter/format_tables.hpp"
#include "converter/format_names.hpp"

namespace assetsmith {
namespace {

TEST(format_names, every_tenth_name_sits_at_its_index) {
    const std::vector<std::pair<format_index, std::string>> cases = {
        {0, "undefined"},
        {10, "r8_snorm"},
        {20, "r8g8_uint"},
        {30, "b8g8r8_unorm"},
        {50, "b8g8r8a8_srgb"},
        {60, "a2r10g10b10_uscaled_pack32"},
        {100, "r32_sfloat"},
        {130, "d32_sfloat_s8_uint"},
        {140, "bc4_snorm_block"},
        {146, "bc7_srgb_block"},
        {147, "etc2_r8g8b8_unorm_block"},
        {150, "etc2_r8g8b8a1_srgb_block"},
        {160, "astc_5x4_srgb_block"},
        {170, "astc_8x6_srgb_block"},
        {180, "astc_10x10_srgb_block"},
        {184, "astc_12x12_srgb_block"},
    };
    for (const auto& [format, name] : cases) {
        EXPECT_EQ(format_name(format), name) << format;
        EXPECT_EQ(vq_gfx::resource_format_name(sdk_format(format)), name) << format;
    }
}

TEST(format_names, names_are_found_whole_or_without_their_packing_ending) {
    const std::vector<std::pair<std::string, format_index>> cases = {
        {"undefined", 0},
        {"r8_unorm", 9},
        {"r8g8b8a8_unorm", 37},
        {"bc7_srgb", 146},
        {"bc7_srgb_block", 146},
        {"bc7_unorm", 145},
        {"a2r10g10b10_unorm", 58},
        {"a2r10g10b10_unorm_pack32", 58},
        {"r4g4_unorm", 1},
        {"bc1_rgb_unorm", 131},
        {"bc1_unorm", 133},
        {"bc1_srgb", 134},
        {"bc1_rgba_srgb", 134},
        {"d16_unorm_s8_uint", 128},
        {"astc_12x12_srgb", 184},
    };
    for (const auto& [name, format] : cases) EXPECT_EQ(format_from_name(name), format) << name;
    // Every table name finds its own index.
    for (format_index format = 0; format < format_count; ++format)
        EXPECT_EQ(format_from_name(format_name(format)), format) << format_name(format);
}

TEST(format_names, unknown_names_fail_with_the_name_quoted) {
    for (const std::string name : {"BC7_SRGB", "r8", "d16_unorm_s8", "bc7_srgb_", "", "r8_unorm_block", "undefined_block"}) {
        try {
            format_from_name(name);
            ADD_FAILURE() << name << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Unrecognized format \"" + name + "\"");
        }
    }
}

std::set<format_index> formats_where(bool (*test)(format_index)) {
    std::set<format_index> result;
    for (format_index format = 0; format < format_count; ++format) {
        if (test(format)) result.insert(format);
    }
    return result;
}

TEST(format_properties, srgb_and_float_flags_follow_the_names) {
    std::set<format_index> srgb_by_name, float_by_name;
    for (format_index format = 0; format < format_count; ++format) {
        EXPECT_EQ(properties_of(format).format, format);
        if (format_name(format).find("_srgb") != std::string::npos) srgb_by_name.insert(format);
        if (format_name(format).find("float") != std::string::npos) float_by_name.insert(format);
    }
    EXPECT_EQ(formats_where(is_srgb), srgb_by_name);
    EXPECT_EQ(formats_where(is_srgb).size(), 29u);
    EXPECT_EQ(formats_where(is_float), float_by_name);
    EXPECT_EQ(formats_where(is_float),
              (std::set<format_index>{76, 83, 90, 97, 100, 103, 106, 109, 112, 115, 118, 121, 122, 123, 126, 130, 143,
                                      144}));
    EXPECT_THROW(properties_of(format_count), std::out_of_range);
}

TEST(format_mapping, dxgi_and_kit_codes) {
    struct row {
        const char* name;
        std::uint32_t dxgi;
        std::uint32_t kit;
    };
    const std::vector<row> rows = {
        {"undefined", 0, 0},
        {"b4g4r4a4_unorm_pack16", 115, 0},
        {"r8_unorm", 61, 8},
        {"r8_srgb", 0, 8},
        {"r8g8_sint", 52, 7},
        {"r8g8b8_unorm", 0, 5},
        {"b8g8r8_srgb", 0, 6},
        {"r8g8b8a8_unorm", 28, 3},
        {"r8g8b8a8_srgb", 0, 3},
        {"b8g8r8a8_unorm", 87, 4},
        {"a8b8g8r8_srgb_pack32", 0, 2},
        {"a2r10g10b10_uint_pack32", 25, 9},
        {"a2b10g10r10_sint_pack32", 0, 9},
        {"r16_sscaled", 0, 15},
        {"r16_sfloat", 54, 22},
        {"r16g16_snorm", 37, 14},
        {"r16g16_sfloat", 34, 21},
        {"r16g16b16_sfloat", 0, 0},
        {"r16g16b16a16_uint", 12, 12},
        {"r16g16b16a16_sfloat", 10, 19},
        {"r32_uint", 42, 0},
        {"r32_sfloat", 41, 30},
        {"r32g32_sfloat", 16, 29},
        {"r32g32b32_sfloat", 6, 27},
        {"r32g32b32a32_sfloat", 2, 23},
        {"r64_sfloat", 0, 0},
        {"b10g11r11_ufloat_pack32", 26, 0},
        {"d16_unorm", 55, 0},
        {"x8_d24_unorm_pack32", 46, 0},
        {"d32_sfloat", 40, 0},
        {"s8_uint", 0, 0},
        {"d24_unorm_s8_uint", 45, 0},
        {"d32_sfloat_s8_uint", 20, 0},
        {"bc1_rgb_unorm_block", 71, 39},
        {"bc1_rgba_srgb_block", 72, 39},
        {"bc2_srgb_block", 75, 40},
        {"bc3_unorm_block", 77, 41},
        {"bc4_snorm_block", 81, 42},
        {"bc5_unorm_block", 83, 43},
        {"bc6h_ufloat_block", 95, 44},
        {"bc6h_sfloat_block", 96, 45},
        {"bc7_srgb_block", 99, 46},
        {"etc2_r8g8b8_srgb_block", 0, 58},
        {"etc2_r8g8b8a1_unorm_block", 0, 60},
        {"etc2_r8g8b8a1_srgb_block", 0, 62},
        {"etc2_r8g8b8a8_unorm_block", 0, 59},
        {"etc2_r8g8b8a8_srgb_block", 0, 61},
        {"eac_r11_unorm_block", 0, 0},
        {"astc_4x4_unorm_block", 0, 31},
        {"astc_12x12_srgb_block", 0, 31},
    };
    for (const row& expected : rows) {
        const format_mapping& mapping = mapping_of(format_from_name(expected.name));
        EXPECT_EQ(mapping.format, format_from_name(expected.name));
        EXPECT_EQ(mapping.dxgi_format, expected.dxgi) << expected.name;
        EXPECT_EQ(mapping.kit_format, expected.kit) << expected.name;
    }
    EXPECT_THROW(mapping_of(format_count), std::out_of_range);
}

}  // namespace
}  // namespace assetsmith
