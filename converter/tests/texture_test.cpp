#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "converter/format_names.hpp"
#include "converter/texture.hpp"
#include "platform/machine/faults.hpp"
#include "platform/texcomp/block_decoding.hpp"
#include "platform/texcomp/call_recording.hpp"

namespace assetsmith {
namespace {

namespace texcomp = platform::texcomp;

// A float RGBA texture whose pixels come from `value(x, y, channel)`.
template <typename F>
texture float_texture(std::uint32_t width, std::uint32_t height, F value, std::uint8_t srgb = 0, int channels = 4) {
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) pixels[(y * width + x) * 4 + static_cast<std::uint32_t>(c)] = value(x, y, c);
    return texture(width, height, r32g32b32a32_sfloat, srgb, channels, reinterpret_cast<const std::uint8_t*>(pixels.data()));
}

const float* pixel(const surface& level, std::uint32_t x, std::uint32_t y) { return level.floats() + (y * level.width + x) * 4; }

TEST(texture, mip_chain_halves_until_the_smaller_side_is_one) {
    texture image = float_texture(256, 64, [](auto, auto, int) { return 0.5f; });
    image.generate_mips();
    ASSERT_EQ(image.level_count, 7);
    const std::uint32_t expected[7][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}};
    for (std::size_t level = 0; level < 7; ++level) {
        EXPECT_EQ(image.layers[0][level].width, expected[level][0]);
        EXPECT_EQ(image.layers[0][level].height, expected[level][1]);
    }
    texture limited = float_texture(256, 64, [](auto, auto, int) { return 0.5f; });
    limited.generate_mips(3);
    EXPECT_EQ(limited.level_count, 3);
}

TEST(texture, box_filter_averages_colour_in_linear_light_when_srgb) {
    // Columns alternate black and white; the odd last column and row of a
    // 5 × 3 level are left out.
    const auto stripes = [](std::uint32_t x, std::uint32_t y, int c) {
        if (x == 4 || y == 2) return 0.25f;
        return c == 3 ? 0.2f + 0.6f * static_cast<float>(x % 2) : static_cast<float>(x % 2);
    };
    for (const std::uint8_t srgb : {std::uint8_t{0}, std::uint8_t{1}}) {
        texture image = float_texture(5, 3, stripes, srgb);
        image.generate_mips();
        ASSERT_EQ(image.level_count, 2);
        const surface& half = image.layers[0][1];
        ASSERT_EQ(half.width, 2u);
        ASSERT_EQ(half.height, 1u);
        const float expected_colour = srgb ? linear_to_srgb(0.5f) : 0.5f;  // 0.7354 in sRGB
        for (std::uint32_t x = 0; x < 2; ++x) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel(half, x, 0)[c], expected_colour, 1e-5) << int(srgb);
            EXPECT_NEAR(pixel(half, x, 0)[3], 0.5f, 1e-6);  // alpha: plain mean
        }
    }
}

TEST(texture, swizzle_and_linearize_work_per_pixel) {
    texture image = float_texture(2, 1, [](auto, auto, int c) { return 0.1f * static_cast<float>(c + 1); });
    image.apply_swizzle({2, 1, 0, 3});
    const float* swapped = image.layers[0][0].floats();
    EXPECT_FLOAT_EQ(swapped[0], 0.3f);
    EXPECT_FLOAT_EQ(swapped[2], 0.1f);
    EXPECT_FLOAT_EQ(swapped[3], 0.4f);

    const std::uint8_t bytes[4] = {10, 20, 30, 40};
    texture eight_bit(1, 1, r8g8b8a8_unorm, 0, 4, bytes);
    eight_bit.apply_swizzle({3, 3, 0, 1});
    EXPECT_EQ(std::vector<std::uint8_t>(eight_bit.layers[0][0].pixels), (std::vector<std::uint8_t>{40, 40, 10, 20}));

    texture colours = float_texture(1, 1, [](auto, auto, int c) { return c == 0 ? 0.5f : c == 1 ? 0.02f : c == 2 ? 1.0f : 0.5f; });
    colours.linearize();
    const float* linear = colours.layers[0][0].floats();
    EXPECT_NEAR(linear[0], 0.21404f, 1e-5);
    EXPECT_NEAR(linear[1], 0.02f / 12.92f, 1e-7);
    EXPECT_NEAR(linear[2], 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(linear[3], 0.5f);
}

TEST(texture, horizontal_cross_becomes_six_faces_in_place) {
    // Each cell of the 4 × 3 grid holds its own column and row in red and green.
    constexpr std::uint32_t width = 1024;
    constexpr std::uint32_t height = 768;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x / 256);
            p[1] = static_cast<std::uint8_t>(y / 256);
            p[2] = static_cast<std::uint8_t>(x % 256);
            p[3] = static_cast<std::uint8_t>(y % 256);
        }
    }
    const texture cross(width, height, r8g8b8a8_unorm, 0, 4, pixels.data());
    const auto cube = extract_cube(cross);
    ASSERT_EQ(cube->layers.size(), 6u);
    const std::uint8_t cells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {3, 1}, {1, 1}};
    for (std::size_t face = 0; face < 6; ++face) {
        const surface& level = cube->layers[face][0];
        ASSERT_EQ(level.width, 256u);
        ASSERT_EQ(level.height, 256u);
        for (const std::uint32_t at : {0u, 37u, 255u}) {
            const std::uint8_t* p = level.pixels.data() + (static_cast<std::size_t>(at) * 256 + (255 - at)) * 4;
            EXPECT_EQ(p[0], cells[face][0]) << face;
            EXPECT_EQ(p[1], cells[face][1]) << face;
            EXPECT_EQ(p[2], 255 - at) << face;  // not flipped
            EXPECT_EQ(p[3], at) << face;
        }
    }
    const std::vector<std::uint8_t> short_pixels(static_cast<std::size_t>(width) * 767 * 4);
    const texture not_a_cross(width, 767, r8g8b8a8_unorm, 0, 4, short_pixels.data());
    try {
        extract_cube(not_a_cross);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Texture is invalid as input for cubemap extract. Source must be a horizontal cross.");
    }
}

TEST(texture, float_to_8_bit_rounds_and_clamps) {
    const float values[4] = {1.5f, -0.25f, 0.5f, 0.499f};
    const texture image(1, 1, r32g32b32a32_sfloat, 0, 4, reinterpret_cast<const std::uint8_t*>(values));
    struct row {
        int channels;
        format_index format;
        std::vector<std::uint8_t> bytes;
    };
    const row rows[] = {{1, 9, {255}}, {2, 16, {255, 0}}, {3, 23, {255, 0, 128}}, {4, 37, {255, 0, 128, 127}}};
    for (const row& r : rows) {
        const surface converted = float_to_unorm8(image.layers[0][0], r.channels);
        EXPECT_EQ(converted.format, r.format);
        EXPECT_EQ(converted.pixels, r.bytes) << r.channels;
    }
}

TEST(texture, bc7_levels_go_to_the_kit_that_fits_them) {
    texture image = float_texture(4, 4, [](std::uint32_t x, std::uint32_t y, int c) {
        return c == 3 ? 1.0f : static_cast<float>(x + y) / 6.0f;
    });
    image.generate_mips();
    ASSERT_EQ(image.level_count, 3);
    struct row {
        std::int32_t quality;
        int channels;
        int expected_settings_channels;
        float expected_kit_quality;
        bool exhaustive;  // the slow profiles try every mode group
    };
    const row rows[] = {{0, 3, 3, 0.05f, false}, {0, 4, 4, 0.05f, false}, {0, 1, 4, 0.05f, false},
                        {1, 3, 3, 0.25f, true},  {1, 2, 4, 0.25f, true}};
    for (const row& r : rows) {
        image.channel_count = r.channels;
        for (auto& level : image.layers[0]) level.channel_count = r.channels;
        texcomp::scoped_call_recording recording;
        const auto converted = convert_texture(image, r.quality, format_from_name("bc7_unorm"), 0);
        const auto calls = texcomp::recorded_calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].call, "compress_blocks_bc7");
        EXPECT_EQ(calls[0].bc7_settings.channels, r.expected_settings_channels);
        EXPECT_EQ(calls[0].bc7_settings.mode_selection[0], r.exhaustive);
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(calls[i].call, "convert_texture");
            EXPECT_EQ(calls[i].options.quality, r.expected_kit_quality);
            EXPECT_EQ(calls[i].options.size, texcomp::compress_options_size);
            EXPECT_EQ(calls[i].options.disable_multithreading, 1u);
            EXPECT_EQ(calls[i].options.input_gamma, 2.2f);
        }
        EXPECT_EQ(converted->layers[0][1].byte_size, 16u);
    }
}

TEST(texture, bc7_level_with_partial_blocks_is_padded_and_encoded_whole) {
    texture image = float_texture(6, 5, [](std::uint32_t x, std::uint32_t y, int c) {
        return c == 3 ? 1.0f : 0.1f + 0.1f * static_cast<float>(x) + 0.05f * static_cast<float>(y);
    });
    const surface encoded = convert_surface(image.layers[0][0], 0, format_from_name("bc7_unorm"));
    ASSERT_EQ(encoded.byte_size, 4u * 16u);
    std::vector<float> decoded;
    ASSERT_TRUE(texcomp::decode_blocks(encoded.kit_texture(), decoded));
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) {
            EXPECT_NEAR(decoded[(y * 6 + x) * 4], pixel(image.layers[0][0], x, y)[0], 0.02) << x << "," << y;
        }
    }
}

TEST(texture, failed_kit_conversion_is_an_error) {
    const texture image = float_texture(4, 4, [](auto, auto, int) { return 0.5f; });
    platform::scoped_faults faults;
    platform::inject_fault("convert_texture", static_cast<std::int64_t>(texcomp::kit_status::generic_error));
    try {
        convert_surface(image.layers[0][0], 1, format_from_name("bc3_unorm"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Texture conversion to bc3_unorm_block failed: generic error");
    }
    // A format the kit has no code for cannot be produced either.
    EXPECT_THROW(convert_surface(image.layers[0][0], 1, format_from_name("r32_uint")), std::runtime_error);
}

TEST(texture, conversion_leaves_out_the_first_levels) {
    texture image = float_texture(64, 64, [](auto, auto, int) { return 0.25f; });
    image.generate_mips();
    ASSERT_EQ(image.level_count, 7);
    const auto converted = convert_texture(image, 0, r8g8b8a8_unorm, 2);
    EXPECT_EQ(converted->level_count, 5);
    ASSERT_EQ(converted->layers[0].size(), 5u);
    EXPECT_EQ(converted->layers[0][0].width, 16u);
    EXPECT_EQ(converted->layers[0][0].pixels[0], 64);  // 0.25 × 255 + 0.5
}

}  // namespace
}  // namespace assetsmith
