#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"

#include <array>
#include <initializer_list>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx {
namespace {

constexpr const char* format_names[resource_format_count] = {
    "undefined",
    "r4g4_unorm_pack8",
    "r4g4b4a4_unorm_pack16",
    "b4g4r4a4_unorm_pack16",
    "r5g6b5_unorm_pack16",
    "b5g6r5_unorm_pack16",
    "r5g5b5a1_unorm_pack16",
    "b5g5r5a1_unorm_pack16",
    "a1r5g5b5_unorm_pack16",
    "r8_unorm",
    "r8_snorm",
    "r8_uscaled",
    "r8_sscaled",
    "r8_uint",
    "r8_sint",
    "r8_srgb",
    "r8g8_unorm",
    "r8g8_snorm",
    "r8g8_uscaled",
    "r8g8_sscaled",
    "r8g8_uint",
    "r8g8_sint",
    "r8g8_srgb",
    "r8g8b8_unorm",
    "r8g8b8_snorm",
    "r8g8b8_uscaled",
    "r8g8b8_sscaled",
    "r8g8b8_uint",
    "r8g8b8_sint",
    "r8g8b8_srgb",
    "b8g8r8_unorm",
    "b8g8r8_snorm",
    "b8g8r8_uscaled",
    "b8g8r8_sscaled",
    "b8g8r8_uint",
    "b8g8r8_sint",
    "b8g8r8_srgb",
    "r8g8b8a8_unorm",
    "r8g8b8a8_snorm",
    "r8g8b8a8_uscaled",
    "r8g8b8a8_sscaled",
    "r8g8b8a8_uint",
    "r8g8b8a8_sint",
    "r8g8b8a8_srgb",
    "b8g8r8a8_unorm",
    "b8g8r8a8_snorm",
    "b8g8r8a8_uscaled",
    "b8g8r8a8_sscaled",
    "b8g8r8a8_uint",
    "b8g8r8a8_sint",
    "b8g8r8a8_srgb",
    "a8b8g8r8_unorm_pack32",
    "a8b8g8r8_snorm_pack32",
    "a8b8g8r8_uscaled_pack32",
    "a8b8g8r8_sscaled_pack32",
    "a8b8g8r8_uint_pack32",
    "a8b8g8r8_sint_pack32",
    "a8b8g8r8_srgb_pack32",
    "a2r10g10b10_unorm_pack32",
    "a2r10g10b10_snorm_pack32",
    "a2r10g10b10_uscaled_pack32",
    "a2r10g10b10_sscaled_pack32",
    "a2r10g10b10_uint_pack32",
    "a2r10g10b10_sint_pack32",
    "a2b10g10r10_unorm_pack32",
    "a2b10g10r10_snorm_pack32",
    "a2b10g10r10_uscaled_pack32",
    "a2b10g10r10_sscaled_pack32",
    "a2b10g10r10_uint_pack32",
    "a2b10g10r10_sint_pack32",
    "r16_unorm",
    "r16_snorm",
    "r16_uscaled",
    "r16_sscaled",
    "r16_uint",
    "r16_sint",
    "r16_sfloat",
    "r16g16_unorm",
    "r16g16_snorm",
    "r16g16_uscaled",
    "r16g16_sscaled",
    "r16g16_uint",
    "r16g16_sint",
    "r16g16_sfloat",
    "r16g16b16_unorm",
    "r16g16b16_snorm",
    "r16g16b16_uscaled",
    "r16g16b16_sscaled",
    "r16g16b16_uint",
    "r16g16b16_sint",
    "r16g16b16_sfloat",
    "r16g16b16a16_unorm",
    "r16g16b16a16_snorm",
    "r16g16b16a16_uscaled",
    "r16g16b16a16_sscaled",
    "r16g16b16a16_uint",
    "r16g16b16a16_sint",
    "r16g16b16a16_sfloat",
    "r32_uint",
    "r32_sint",
    "r32_sfloat",
    "r32g32_uint",
    "r32g32_sint",
    "r32g32_sfloat",
    "r32g32b32_uint",
    "r32g32b32_sint",
    "r32g32b32_sfloat",
    "r32g32b32a32_uint",
    "r32g32b32a32_sint",
    "r32g32b32a32_sfloat",
    "r64_uint",
    "r64_sint",
    "r64_sfloat",
    "r64g64_uint",
    "r64g64_sint",
    "r64g64_sfloat",
    "r64g64b64_uint",
    "r64g64b64_sint",
    "r64g64b64_sfloat",
    "r64g64b64a64_uint",
    "r64g64b64a64_sint",
    "r64g64b64a64_sfloat",
    "b10g11r11_ufloat_pack32",
    "e5b9g9r9_ufloat_pack32",
    "d16_unorm",
    "x8_d24_unorm_pack32",
    "d32_sfloat",
    "s8_uint",
    "d16_unorm_s8_uint",
    "d24_unorm_s8_uint",
    "d32_sfloat_s8_uint",
    "bc1_rgb_unorm_block",
    "bc1_rgb_srgb_block",
    "bc1_rgba_unorm_block",
    "bc1_rgba_srgb_block",
    "bc2_unorm_block",
    "bc2_srgb_block",
    "bc3_unorm_block",
    "bc3_srgb_block",
    "bc4_unorm_block",
    "bc4_snorm_block",
    "bc5_unorm_block",
    "bc5_snorm_block",
    "bc6h_ufloat_block",
    "bc6h_sfloat_block",
    "bc7_unorm_block",
    "bc7_srgb_block",
    "sampler_feedback_min_mip_opaque",
    "sampler_feedback_mip_region_used_opaque",
    "etc2_r8g8b8_unorm_block",
    "etc2_r8g8b8_srgb_block",
    "etc2_r8g8b8a1_unorm_block",
    "etc2_r8g8b8a1_srgb_block",
    "etc2_r8g8b8a8_unorm_block",
    "etc2_r8g8b8a8_srgb_block",
    "eac_r11_unorm_block",
    "eac_r11_snorm_block",
    "eac_r11g11_unorm_block",
    "eac_r11g11_snorm_block",
    "astc_4x4_unorm_block",
    "astc_4x4_srgb_block",
    "astc_5x4_unorm_block",
    "astc_5x4_srgb_block",
    "astc_5x5_unorm_block",
    "astc_5x5_srgb_block",
    "astc_6x5_unorm_block",
    "astc_6x5_srgb_block",
    "astc_6x6_unorm_block",
    "astc_6x6_srgb_block",
    "astc_8x5_unorm_block",
    "astc_8x5_srgb_block",
    "astc_8x6_unorm_block",
    "astc_8x6_srgb_block",
    "astc_8x8_unorm_block",
    "astc_8x8_srgb_block",
    "astc_10x5_unorm_block",
    "astc_10x5_srgb_block",
    "astc_10x6_unorm_block",
    "astc_10x6_srgb_block",
    "astc_10x8_unorm_block",
    "astc_10x8_srgb_block",
    "astc_10x10_unorm_block",
    "astc_10x10_srgb_block",
    "astc_12x10_unorm_block",
    "astc_12x10_srgb_block",
    "astc_12x12_unorm_block",
    "astc_12x12_srgb_block",
};

// Inclusive ranges of enumeration values that share one table entry.
struct value_range {
    std::uint32_t first;
    std::uint32_t last;
};

struct range_entry {
    std::uint8_t value;
    std::initializer_list<value_range> ranges;
};

// Built once at compile time, so every query is one lookup; 0 marks the values
// the query does not define.
constexpr std::array<std::uint8_t, resource_format_count> make_table(std::initializer_list<range_entry> entries) {
    std::array<std::uint8_t, resource_format_count> table{};
    for (const auto& entry : entries)
        for (const auto& range : entry.ranges)
            for (std::uint32_t v = range.first; v <= range.last; ++v) table[v] = entry.value;
    return table;
}

constexpr auto byte_sizes = make_table({
    {1, {{1, 1}, {9, 15}, {127, 127}}},
    {2, {{2, 8}, {16, 22}, {70, 76}, {124, 124}}},
    {3, {{23, 36}, {128, 128}}},
    {4, {{37, 69}, {77, 83}, {98, 100}, {122, 123}, {125, 126}, {129, 129}}},
    {5, {{130, 130}}},
    {6, {{84, 90}}},
    {8, {{91, 97}, {101, 103}, {110, 112}}},
    {12, {{104, 106}}},
    {16, {{107, 109}, {113, 115}}},
    {24, {{116, 118}}},
    {32, {{119, 121}}},
});

constexpr auto channel_counts = make_table({
    {1, {{9, 15}, {70, 76}, {98, 100}, {110, 112}}},
    {2, {{1, 1}, {16, 22}, {77, 83}, {101, 103}, {113, 115}}},
    {3, {{4, 5}, {23, 36}, {84, 90}, {104, 106}, {116, 118}}},
    {4, {{2, 3}, {6, 8}, {37, 69}, {91, 97}, {107, 109}}},
});

// Component type + 1, so that 0 stays "not defined".
constexpr auto component_types = [] {
    auto table = make_table({{1, {{1, 146}, {149, 186}}}});
    for (std::uint32_t v : {13, 20, 27, 34, 41, 48, 55, 62, 68, 74, 81, 88, 95, 98, 101, 104, 107, 110, 113, 116, 119,
                            127})
        table[v] = 1 + static_cast<std::uint8_t>(component_type::unsigned_integer);
    for (std::uint32_t v : {14, 21, 28, 35, 42, 49, 56, 63, 69, 75, 82, 89, 96, 99, 102, 105, 108, 111, 114, 117, 120})
        table[v] = 1 + static_cast<std::uint8_t>(component_type::signed_integer);
    return table;
}();

std::uint8_t lookup(const std::array<std::uint8_t, resource_format_count>& table, resource_format format) {
    const auto value = static_cast<std::uint32_t>(format);
    return value < resource_format_count ? table[value] : 0;
}

constexpr const char* color_space_names[] = {
    "undefined", "srgb", "extended_srgb_linear", "extended_srgb_nonlinear", "hdr10_st2084", "hdr10_hlg", "dolby_vision",
};

}  // namespace

const char* resource_format_name(resource_format format) {
    const auto value = static_cast<std::uint32_t>(format);
    return value < resource_format_count ? format_names[value] : "unknown";
}

std::uint32_t bytesize(resource_format format) {
    if (format == resource_format::undefined) VQ_GFX_FAIL("Size cannot be determined for undefined format!");
    const std::uint8_t size = lookup(byte_sizes, format);
    if (size == 0) VQ_GFX_FAIL("The byte size is not defined for this format.");
    return size;
}

std::uint32_t channel_count(resource_format format) {
    const std::uint8_t count = lookup(channel_counts, format);
    if (count == 0) VQ_GFX_FAIL("Function is not implemented for the given resource format.");
    return count;
}

component_type get_component_type(resource_format format) {
    const std::uint8_t type = lookup(component_types, format);
    if (type == 0) VQ_GFX_FAIL("The component type is not defined for this format.");
    return static_cast<component_type>(type - 1);
}

const char* color_space_name(color_space space) {
    const auto value = static_cast<std::uint32_t>(space);
    return value < std::size(color_space_names) ? color_space_names[value] : "unknown";
}

}  // namespace vq_gfx
