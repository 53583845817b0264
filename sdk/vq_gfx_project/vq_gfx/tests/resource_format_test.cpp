#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"

namespace {

using vq_gfx::resource_format;
using vq_shared::testing::error_of;

// What a format's name says about it, derived from the Vulkan spelling alone:
// element bits (or the packed width), channels, and the numeric types.
struct name_facts {
    bool block = false;
    std::uint32_t bits = 0;
    std::uint32_t packed_bits = 0;
    std::uint32_t channels = 0;
    std::vector<std::string> types;
};

// "r8g8b8a8", "d16", "e5b9g9r9": letters of rgbadsxe, each followed by its bits.
bool add_component_bits(const std::string& token, name_facts& facts) {
    std::uint32_t bits = 0, channels = 0;
    std::size_t i = 0;
    while (i < token.size()) {
        if (std::string_view("rgbadsxe").find(token[i]) == std::string_view::npos) return false;
        const bool channel = std::string_view("rgba").find(token[i]) != std::string_view::npos;
        std::size_t digits = ++i;
        while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
        if (digits == i) return false;
        bits += std::stoul(token.substr(i, digits - i));
        channels += channel;
        i = digits;
    }
    facts.bits += bits;
    facts.channels += channels;
    return true;
}

name_facts facts_of(const std::string& name) {
    name_facts facts;
    std::stringstream tokens(name);
    std::string token;
    while (std::getline(tokens, token, '_')) {
        if (token == "block") facts.block = true;
        if (token.starts_with("pack")) facts.packed_bits = std::stoul(token.substr(4));
        if (add_component_bits(token, facts)) continue;
        for (const char* type : {"unorm", "snorm", "uscaled", "sscaled", "uint", "sint", "srgb", "sfloat", "ufloat"})
            if (token == type) facts.types.push_back(token);
    }
    return facts;
}

std::uint32_t value_of(resource_format f) { return static_cast<std::uint32_t>(f); }

// Vulkan's numbering as the installed header defines it: lower-case name
// without the prefix, value.
std::map<std::uint32_t, std::string> vulkan_formats() {
    std::map<std::uint32_t, std::string> formats;
#ifdef VQ_VULKAN_CORE_HEADER
    std::ifstream header(VQ_VULKAN_CORE_HEADER);
    const std::string prefix = "VK_FORMAT_";
    std::string line;
    while (std::getline(header, line)) {
        // Enumerator lines: "    VK_FORMAT_<NAME> = <value>,"
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
        const std::size_t equals = line.find(" = ", start);
        if (equals == std::string::npos || !line.ends_with(',')) continue;
        const std::string digits = line.substr(equals + 3, line.size() - equals - 4);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string name = line.substr(start + prefix.size(), equals - start - prefix.size());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto value = static_cast<std::uint32_t>(std::stoul(digits));
        // The core formats; extension formats have values in the billions.
        if (value <= 184) formats.emplace(value, name);
    }
#endif
    return formats;
}

std::string ends_with_message(const std::string& report) {
    const auto at = report.rfind("\nMessage: ");
    return at == std::string::npos ? "" : report.substr(at + 10);
}

const char* const undefined_size = "Size cannot be determined for undefined format!";
const char* const no_size = "The byte size is not defined for this format.";
const char* const no_channels = "Function is not implemented for the given resource format.";
const char* const no_type = "The component type is not defined for this format.";

TEST(resource_format, numbering_and_names_follow_the_vulkan_definitions) {
    const auto formats = vulkan_formats();
    if (formats.empty()) GTEST_SKIP() << "vulkan/vulkan_core.h (libvulkan-dev) is not installed";
    ASSERT_EQ(formats.size(), 185u);
    for (const auto& [vulkan_value, name] : formats) {
        const std::uint32_t ours = vulkan_value <= 146 ? vulkan_value : vulkan_value + 2;
        EXPECT_EQ(vq_gfx::resource_format_name(static_cast<resource_format>(ours)), name) << vulkan_value;
    }
    EXPECT_STREQ(vq_gfx::resource_format_name(resource_format::sampler_feedback_min_mip_opaque),
                 "sampler_feedback_min_mip_opaque");
    EXPECT_STREQ(vq_gfx::resource_format_name(resource_format::sampler_feedback_mip_region_used_opaque),
                 "sampler_feedback_mip_region_used_opaque");
    EXPECT_STREQ(vq_gfx::resource_format_name(static_cast<resource_format>(187)), "unknown");
}

TEST(resource_format, size_channel_and_component_tables_agree_with_each_formats_name) {
    const auto formats = vulkan_formats();
    if (formats.empty()) GTEST_SKIP() << "vulkan/vulkan_core.h (libvulkan-dev) is not installed";
    for (const auto& [vulkan_value, name] : formats) {
        if (vulkan_value == 0) continue;
        const std::uint32_t value = vulkan_value <= 146 ? vulkan_value : vulkan_value + 2;
        const auto format = static_cast<resource_format>(value);
        const name_facts facts = facts_of(name);
        SCOPED_TRACE(name);

        if (facts.block) {
            EXPECT_EQ(ends_with_message(error_of([&] { vq_gfx::bytesize(format); })), no_size);
        } else {
            EXPECT_EQ(vq_gfx::bytesize(format), (facts.packed_bits ? facts.packed_bits : facts.bits) / 8);
        }

        if (value <= 118) {
            EXPECT_EQ(vq_gfx::channel_count(format), facts.channels);
        } else {
            EXPECT_EQ(ends_with_message(error_of([&] { vq_gfx::channel_count(format); })), no_channels);
        }

        const bool all_uint = std::all_of(facts.types.begin(), facts.types.end(), [](auto& t) { return t == "uint"; });
        const bool all_sint = std::all_of(facts.types.begin(), facts.types.end(), [](auto& t) { return t == "sint"; });
        const auto expected = all_uint   ? vq_gfx::component_type::unsigned_integer
                              : all_sint ? vq_gfx::component_type::signed_integer
                                         : vq_gfx::component_type::floating_point;
        EXPECT_EQ(vq_gfx::get_component_type(format), expected);
    }
}

TEST(resource_format, values_without_a_definition_fail_with_their_reports) {
    struct failing_case {
        std::uint32_t value;
        const char* size_message;
        bool type_defined;
    };
    const failing_case cases[] = {
        {0, undefined_size, false},
        {147, no_size, false},
        {148, no_size, false},
        {187, no_size, false},
        {0xFFFFFFFF, no_size, false},
    };
    for (const auto& [value, size_message, type_defined] : cases) {
        SCOPED_TRACE(value);
        const auto format = static_cast<resource_format>(value);
        EXPECT_EQ(ends_with_message(error_of([&] { vq_gfx::bytesize(format); })), size_message);
        EXPECT_EQ(ends_with_message(error_of([&] { vq_gfx::channel_count(format); })), no_channels);
        EXPECT_EQ(ends_with_message(error_of([&] { vq_gfx::get_component_type(format); })), no_type);
    }
}

TEST(resource_format, depth_packed_and_block_edge_cases) {
    EXPECT_EQ(vq_gfx::bytesize(resource_format::d32_sfloat_s8_uint), 5u);
    EXPECT_EQ(vq_gfx::bytesize(resource_format::d16_unorm_s8_uint), 3u);
    EXPECT_EQ(vq_gfx::bytesize(resource_format::x8_d24_unorm_pack32), 4u);
    EXPECT_EQ(vq_gfx::channel_count(resource_format::r64g64b64_sfloat), 3u);
    EXPECT_EQ(vq_gfx::channel_count(resource_format::r5g6b5_unorm_pack16), 3u);
    EXPECT_EQ(vq_gfx::channel_count(resource_format::r4g4_unorm_pack8), 2u);
    EXPECT_THROW(vq_gfx::channel_count(resource_format::r64g64b64a64_uint), std::runtime_error);
    EXPECT_THROW(vq_gfx::channel_count(resource_format::b10g11r11_ufloat_pack32), std::runtime_error);
    EXPECT_EQ(vq_gfx::get_component_type(resource_format::s8_uint), vq_gfx::component_type::unsigned_integer);
    EXPECT_EQ(vq_gfx::get_component_type(resource_format::d24_unorm_s8_uint), vq_gfx::component_type::floating_point);
    EXPECT_EQ(vq_gfx::get_component_type(resource_format::bc7_srgb_block), vq_gfx::component_type::floating_point);
    EXPECT_EQ(vq_gfx::get_component_type(resource_format::astc_12x12_srgb_block),
              vq_gfx::component_type::floating_point);
    EXPECT_EQ(value_of(resource_format::astc_12x12_srgb_block), 186u);
}

TEST(resource_format, failures_are_error_reports_naming_the_source_and_function) {
    const std::string report = error_of([] { vq_gfx::bytesize(resource_format::bc1_rgb_unorm_block); });
    EXPECT_EQ(report.find("File: sdk/vq_gfx_project/vq_gfx/resource_format.cpp\nLine: "), 0u) << report;
    // The full signature, as the compiler spells it.
    EXPECT_NE(report.find("\nFunction: uint32_t vq_gfx::bytesize("), std::string::npos) << report;
    EXPECT_NE(report.find("\nExpression: No expression; always throws\nMessage: " + std::string(no_size)),
              std::string::npos)
        << report;
}

TEST(color_space, names_in_order) {
    const char* names[] = {"undefined",    "srgb",      "extended_srgb_linear", "extended_srgb_nonlinear",
                           "hdr10_st2084", "hdr10_hlg", "dolby_vision"};
    for (std::uint32_t i = 0; i < std::size(names); ++i)
        EXPECT_STREQ(vq_gfx::color_space_name(static_cast<vq_gfx::color_space>(i)), names[i]);
}

}  // namespace
