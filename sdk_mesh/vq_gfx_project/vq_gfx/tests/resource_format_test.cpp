// The format enumeration: its names, its numbering and the element sizes.
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_format.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_desc.hpp"

namespace {

using vq_gfx::resource_format;
using vq_shared::testing::error_of;

resource_format format(int value) { return static_cast<resource_format>(value); }

TEST(mesh_resource_format, element_sizes_follow_the_packed_layout) {
    struct size_case {
        int value;
        std::uint32_t bytes;
    };
    const size_case cases[] = {
        {37, 4},   {90, 6},   {128, 3},  {130, 5},  {121, 32}, {1, 1},   {127, 1}, {124, 2},  {9, 1},
        {23, 3},   {36, 3},   {69, 4},   {70, 2},   {84, 6},   {91, 8},  {103, 8}, {104, 12}, {109, 16},
        {115, 16}, {116, 24}, {118, 24}, {119, 32}, {122, 4},  {123, 4}, {125, 4}, {129, 4},  {112, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(vq_gfx::bytesize(format(c.value)), c.bytes) << c.value;
}

TEST(mesh_resource_format, sizes_without_meaning_throw_their_report) {
    const std::string undefined = error_of([] { vq_gfx::bytesize(resource_format::undefined); });
    EXPECT_TRUE(undefined.ends_with(
        "\nExpression: No expression; always throws\nMessage: Size cannot be determined for undefined format!"))
        << undefined;
    for (const int value : {131, 146, 184, 185, -1}) {
        const std::string text = error_of([&] { vq_gfx::bytesize(format(value)); });
        EXPECT_TRUE(text.ends_with("\nMessage: The byte size is not defined for this format.")) << value << text;
    }
}

TEST(mesh_resource_format, names_are_the_portable_api_names_in_its_numbering) {
    EXPECT_STREQ(vq_gfx::to_string(format(184)), "astc_12x12_srgb_block");
    EXPECT_STREQ(vq_gfx::to_string(format(0)), "undefined");
    EXPECT_STREQ(vq_gfx::to_string(format(37)), "r8g8b8a8_unorm");
    EXPECT_STREQ(vq_gfx::to_string(format(131)), "bc1_rgb_unorm_block");
    EXPECT_STREQ(vq_gfx::to_string(format(185)), "unknown");
    EXPECT_EQ(resource_format::astc_12x12_srgb_block, format(184));
#ifdef VQ_VULKAN_CORE_HEADER
    // The installed Vulkan header is an independent source of the numbering.
    std::ifstream header(VQ_VULKAN_CORE_HEADER);
    std::map<int, std::string> expected;
    const std::string prefix = "VK_FORMAT_";
    std::string line;
    while (std::getline(header, line)) {
        const auto start = line.find_first_not_of(' ');
        const auto equals = line.find(" = ");
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0 ||
            equals == std::string::npos || !line.ends_with(','))
            continue;
        const std::string digits = line.substr(equals + 3, line.size() - equals - 4);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string name = line.substr(start + prefix.size(), equals - start - prefix.size());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const int value = std::stoi(digits);
        if (value <= 184) expected.emplace(value, name);
    }
    ASSERT_EQ(expected.size(), 185u);
    for (const auto& [value, name] : expected) EXPECT_EQ(vq_gfx::to_string(format(value)), name) << value;
#endif
}

TEST(mesh_texture_desc, the_two_dimensional_form_and_its_text) {
    const vq_gfx::texture_desc desc(resource_format::r8g8b8a8_unorm, vq_gfx::texture_usage::shader_resource, 1920,
                                    1080);
    EXPECT_EQ(desc.dimension, vq_gfx::texture_dimension::two_dimensional);
    EXPECT_EQ(desc.depth, 1u);
    EXPECT_EQ(desc.mip_count, 1u);
    EXPECT_EQ(desc.layer_count, 1u);
    EXPECT_EQ(desc.sample_count, 1u);
    EXPECT_EQ(desc.usage, 0x04u);
    EXPECT_EQ(desc.to_string(), "Resolution: 1920x1080x1\nFormat: r8g8b8a8_unorm\nMips: 1\nLayers: 1");
}

}  // namespace
