#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/texcomp/bc6h_codec.hpp"
#include "platform/texcomp/bc7_decoder.hpp"
#include "platform/texcomp/block_decoding.hpp"
#include "platform/texcomp/call_recording.hpp"
#include "platform/texcomp/texcomp.hpp"
#include "platform/texcomp/tests/test_images.hpp"

namespace platform::texcomp {
namespace {

using testing::gradient_image;
using testing::psnr;

struct encoded {
    std::vector<std::uint8_t> data;
    kit_texture texture;
};

encoded encode(const std::vector<float>& pixels, std::uint32_t width, std::uint32_t height, kit_format format,
               float quality, std::uint8_t block_width = 4, std::uint8_t block_height = 4) {
    std::vector<std::uint8_t> source_data(pixels.size() * 4);
    std::memcpy(source_data.data(), pixels.data(), source_data.size());
    kit_texture source{kit_texture_size, width, height, 0, kit_format::rgba_32f, 4, 4, 1,
                       static_cast<std::uint32_t>(source_data.size()), source_data.data()};
    encoded result;
    result.texture = {kit_texture_size, width, height, 0, format, block_height, block_width, 1, 0, nullptr};
    result.data.resize(kit_data_size(result.texture));
    result.texture.data_size = static_cast<std::uint32_t>(result.data.size());
    result.texture.data = result.data.data();
    compress_options options{};
    options.size = compress_options_size;
    options.quality = quality;
    EXPECT_EQ(convert_texture(source, result.texture, options), kit_status::ok);
    return result;
}

// Encodes with the kit and decodes with an independent decoder; the sizes
// include partial blocks at the right and bottom edges.
TEST(block_encoding, encoded_blocks_decode_within_psnr_floors) {
    struct row {
        const char* name;
        kit_format format;
        float quality;
        std::uint8_t block_width;
        std::uint8_t block_height;
        std::initializer_list<int> channels;
        double floor_db;
    };
    const row rows[] = {
        {"bc1 fast", kit_format::bc1, 0.05f, 4, 4, {0, 1, 2}, 22.0},
        {"bc1", kit_format::bc1, 0.25f, 4, 4, {0, 1, 2}, 26.0},
        {"bc2", kit_format::bc2, 0.25f, 4, 4, {0, 1, 2, 3}, 26.0},
        {"bc3", kit_format::bc3, 0.25f, 4, 4, {0, 1, 2, 3}, 27.0},
        {"bc4", kit_format::bc4, 0.25f, 4, 4, {0}, 40.0},
        {"bc5", kit_format::bc5, 0.25f, 4, 4, {0, 1}, 40.0},
        {"bc7 fast", kit_format::bc7, 0.05f, 4, 4, {0, 1, 2, 3}, 32.0},
        {"bc7", kit_format::bc7, 0.25f, 4, 4, {0, 1, 2, 3}, 35.0},
        {"astc 4x4", kit_format::astc, 0.25f, 4, 4, {0, 1, 2, 3}, 34.0},
        {"astc 6x5", kit_format::astc, 0.25f, 6, 5, {0, 1, 2, 3}, 25.0},
    };
    constexpr std::uint32_t width = 30;
    constexpr std::uint32_t height = 22;
    const std::vector<float> image = gradient_image(width, height);
    for (const row& r : rows) {
        const encoded result = encode(image, width, height, r.format, r.quality, r.block_width, r.block_height);
        std::vector<float> decoded;
        ASSERT_TRUE(decode_blocks(result.texture, decoded)) << r.name;
        EXPECT_GE(psnr(image, decoded, r.channels), r.floor_db) << r.name;
    }
}

// Noise is the hardest input for every block format, and where the
// encoders' endpoint searches show most; the floors hold what they reach.
TEST(block_encoding, encoded_noise_decodes_within_psnr_floors) {
    struct row {
        const char* name;
        kit_format format;
        float quality;
        std::initializer_list<int> channels;
        double floor_db;
    };
    const row rows[] = {
        {"bc4 fast", kit_format::bc4, 0.05f, {0}, 30.5},
        {"bc4", kit_format::bc4, 0.25f, {0}, 30.7},
        {"bc5 fast", kit_format::bc5, 0.05f, {0, 1}, 30.5},
        {"bc5", kit_format::bc5, 0.25f, {0, 1}, 30.7},
        {"bc1", kit_format::bc1, 0.25f, {0, 1, 2}, 13.4},
        {"bc7 fast", kit_format::bc7, 0.05f, {0, 1, 2, 3}, 14.9},
        {"bc7", kit_format::bc7, 0.25f, {0, 1, 2, 3}, 15.4},
    };
    constexpr std::uint32_t width = 32;
    constexpr std::uint32_t height = 24;
    const std::vector<float> image = testing::noise_image(width, height);
    for (const row& r : rows) {
        const encoded result = encode(image, width, height, r.format, r.quality);
        std::vector<float> decoded;
        ASSERT_TRUE(decode_blocks(result.texture, decoded)) << r.name;
        EXPECT_GE(psnr(image, decoded, r.channels), r.floor_db) << r.name;
    }
}

TEST(block_encoding, bc6h_keeps_high_dynamic_range_and_sign) {
    constexpr std::uint32_t width = 16;
    constexpr std::uint32_t height = 12;
    for (const bool is_signed : {false, true}) {
        std::vector<float> image = gradient_image(width, height, 40.0f);
        if (is_signed) {
            // The left half of red turns negative.
            for (std::size_t i = 0; i < image.size(); i += 4) {
                if ((i / 4) % width < width / 2) image[i] = -image[i];
            }
        }
        const encoded result = encode(image, width, height, is_signed ? kit_format::bc6h_sf : kit_format::bc6h, 0.25f);
        std::vector<float> decoded;
        ASSERT_TRUE(decode_blocks(result.texture, decoded));
        // BC6H interpolates in the half floats' near-logarithmic domain, so
        // its error is judged there.
        const auto logarithmic = [](std::vector<float> values) {
            for (float& v : values) v = std::copysign(std::log2(1.0f + std::fabs(v)), v);
            return values;
        };
        EXPECT_GE(psnr(logarithmic(image), logarithmic(decoded), {0, 1, 2}, std::log2(41.0)), 23.0) << is_signed;
        // Colours above 1 stay above 1.
        EXPECT_GT(*std::max_element(decoded.begin(), decoded.end()), 30.0f);
    }
}

TEST(bc7_kit, profiles_hold_the_published_settings) {
    struct row {
        const char* name;
        bc7_enc_settings settings;
        bool modes[4];
        int refine0;
        int refine6;
        bool skip_mode2;
        int skip1, skip3, skip7, channel0, refine_channel, channels;
    };
    const row rows[] = {
        {"ultra fast", bc7_profile_ultra_fast(), {false, false, false, true}, 2, 1, true, 3, 1, 0, 0, 0, 3},
        {"alpha ultra fast", bc7_profile_alpha_ultra_fast(), {false, false, true, true}, 2, 2, true, 0, 0, 4, 3, 1, 4},
        {"slow", bc7_profile_slow(), {true, true, true, true}, 4, 4, false, 64, 64, 0, 0, 4, 3},
        {"alpha slow", bc7_profile_alpha_slow(), {true, true, true, true}, 4, 4, false, 64, 64, 64, 0, 4, 4},
    };
    for (const row& r : rows) {
        for (int group = 0; group < 4; ++group) EXPECT_EQ(r.settings.mode_selection[group], r.modes[group]) << r.name;
        EXPECT_EQ(r.settings.refine_iterations[0], r.refine0) << r.name;
        EXPECT_EQ(r.settings.refine_iterations[6], r.refine6) << r.name;
        EXPECT_EQ(r.settings.skip_mode2, r.skip_mode2) << r.name;
        EXPECT_EQ(r.settings.fast_skip_threshold_mode1, r.skip1) << r.name;
        EXPECT_EQ(r.settings.fast_skip_threshold_mode3, r.skip3) << r.name;
        EXPECT_EQ(r.settings.fast_skip_threshold_mode7, r.skip7) << r.name;
        EXPECT_EQ(r.settings.mode45_channel0, r.channel0) << r.name;
        EXPECT_EQ(r.settings.refine_iterations_channel, r.refine_channel) << r.name;
        EXPECT_EQ(r.settings.channels, r.channels) << r.name;
    }
}

std::vector<std::uint8_t> to_bytes(const std::vector<float>& pixels) {
    std::vector<std::uint8_t> bytes(pixels.size());
    std::transform(pixels.begin(), pixels.end(), bytes.begin(),
                   [](float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); });
    return bytes;
}

std::vector<float> decode_bc7(const std::vector<std::uint8_t>& blocks, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> data = blocks;
    kit_texture texture{kit_texture_size, width, height, 0, kit_format::bc7, 4, 4, 1,
                        static_cast<std::uint32_t>(data.size()), data.data()};
    std::vector<float> decoded;
    EXPECT_TRUE(decode_blocks(texture, decoded));
    return decoded;
}

int mode_of(const std::uint8_t* block) {
    int mode = 0;
    while (mode < 8 && !((block[0] >> mode) & 1)) ++mode;
    return mode;
}

TEST(bc7_kit, ultra_fast_writes_mode_6_and_the_slow_search_does_better) {
    constexpr std::uint32_t width = 16;
    constexpr std::uint32_t height = 16;
    std::vector<float> image = gradient_image(width, height);
    std::vector<std::uint8_t> pixels = to_bytes(image);
    for (std::size_t p = 3; p < pixels.size(); p += 4) pixels[p] = 255;
    for (std::size_t p = 3; p < image.size(); p += 4) image[p] = 1.0f;
    const rgba_surface surface{pixels.data(), width, height, width * 4};

    std::vector<std::uint8_t> fast(16 * 16);
    std::vector<std::uint8_t> slow(16 * 16);
    scoped_call_recording recording;
    compress_blocks_bc7(surface, fast.data(), bc7_profile_ultra_fast());
    compress_blocks_bc7(surface, slow.data(), bc7_profile_slow());
    for (std::size_t block = 0; block < fast.size(); block += 16) EXPECT_EQ(mode_of(&fast[block]), 6);
    const double fast_db = psnr(image, decode_bc7(fast, width, height), {0, 1, 2, 3});
    const double slow_db = psnr(image, decode_bc7(slow, width, height), {0, 1, 2, 3});
    EXPECT_GT(slow_db, fast_db + 1.0);
    EXPECT_GT(fast_db, 22.0);

    const auto calls = recorded_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "compress_blocks_bc7");
    EXPECT_EQ(calls[1].bc7_settings.fast_skip_threshold_mode1, 64);
    EXPECT_EQ(calls[0].surface.stride, static_cast<std::int32_t>(width * 4));
}

TEST(bc7_kit, encodes_only_whole_blocks_and_keeps_alpha) {
    std::vector<std::uint8_t> pixels(6 * 5 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 64 : 200);
    const rgba_surface surface{pixels.data(), 6, 5, 6 * 4};
    std::vector<std::uint8_t> blocks(32, 0xAB);
    compress_blocks_bc7(surface, blocks.data(), bc7_profile_alpha_ultra_fast());
    // One whole block: the second 16 bytes are not the kit's to write.
    EXPECT_EQ(std::count(blocks.begin() + 16, blocks.end(), 0xAB), 16);
    std::uint8_t decoded[64];
    ASSERT_TRUE(decode_bc7_block(blocks.data(), decoded));
    for (int p = 0; p < 16; ++p) {
        EXPECT_NEAR(decoded[p * 4], 200, 1);
        EXPECT_NEAR(decoded[p * 4 + 3], 64, 1);
    }
}

TEST(bptc_decoders, refuse_blocks_they_do_not_read) {
    std::uint8_t reserved[16] = {};  // eight zero mode bits
    std::uint8_t rgba[64];
    EXPECT_FALSE(decode_bc7_block(reserved, rgba));
    std::uint8_t three_subsets[16] = {0x01};  // mode 0
    EXPECT_FALSE(decode_bc7_block(three_subsets, rgba));
    std::uint16_t halves[48];
    EXPECT_FALSE(decode_bc6h_block(reserved, false, halves));
}

}  // namespace
}  // namespace platform::texcomp
