#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <squish.h>

#include "platform/texcomp/channel_block_encoder.hpp"

namespace platform::texcomp {
namespace {

// A single-channel block decoded by libsquish, which reads it as the alpha
// half of a BC3 block.
std::array<int, 16> decode(const std::uint8_t block[8]) {
    std::uint8_t bc3[16] = {};
    std::copy_n(block, 8, bc3);
    std::uint8_t rgba[64];
    squish::Decompress(rgba, bc3, squish::kDxt5);
    std::array<int, 16> values{};
    for (int p = 0; p < 16; ++p) values[static_cast<std::size_t>(p)] = rgba[p * 4 + 3];
    return values;
}

int squared_error(const std::uint8_t values[16], const std::array<int, 16>& decoded, std::uint16_t mask = 0xFFFF) {
    int total = 0;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        const int d = values[p] - decoded[static_cast<std::size_t>(p)];
        total += d * d;
    }
    return total;
}

// The encoder measures its error on this palette, so it must be the one
// decoders use, rounding included, for both block kinds.
TEST(channel_block_encoder, palette_matches_an_independent_decoder) {
    std::uint8_t block[8] = {};
    std::uint64_t indices = 0;
    for (int p = 0; p < 16; ++p) indices |= static_cast<std::uint64_t>(p % 8) << (3 * p);
    for (int k = 0; k < 6; ++k) block[2 + k] = static_cast<std::uint8_t>(indices >> (8 * k));
    int mismatches = 0;
    for (int e0 = 0; e0 < 256; ++e0) {
        for (int e1 = 0; e1 < 256; ++e1) {
            block[0] = static_cast<std::uint8_t>(e0);
            block[1] = static_cast<std::uint8_t>(e1);
            int palette[8];
            channel_block_palette(e0, e1, palette);
            const std::array<int, 16> decoded = decode(block);
            for (int p = 0; p < 16; ++p) mismatches += decoded[static_cast<std::size_t>(p)] != palette[p % 8];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(channel_block_encoder, represents_simple_blocks_exactly) {
    struct row {
        const char* name;
        std::array<std::uint8_t, 16> values;
        std::uint16_t mask;
        bool six_values;  // the block kind with 0 and 255 must be chosen
    };
    const row rows[] = {
        {"one value", {77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77}, 0xFFFF, true},
        {"two values", {10, 200, 10, 200, 10, 200, 10, 200, 200, 10, 200, 10, 10, 10, 200, 200}, 0xFFFF, false},
        {"eight even steps", {0, 10, 20, 30, 40, 50, 60, 70, 70, 60, 50, 40, 30, 20, 10, 0}, 0xFFFF, false},
        {"extremes and a narrow run", {0, 255, 100, 101, 102, 103, 104, 0, 255, 100, 104, 0, 255, 102, 101, 0}, 0xFFFF,
         true},
        // Only the top-left 2 × 2 pixels are inside the image.
        {"outside pixels ignored", {40, 41, 0, 255, 41, 40, 255, 0, 0, 255, 3, 250, 9, 99, 199, 128}, 0x0033, false},
    };
    for (const row& r : rows) {
        for (const bool thorough : {false, true}) {
            std::uint8_t block[8];
            encode_channel_block(r.values.data(), r.mask, thorough, block);
            EXPECT_EQ(squared_error(r.values.data(), decode(block), r.mask), 0) << r.name << " " << thorough;
            EXPECT_EQ(block[0] <= block[1], r.six_values) << r.name << " " << thorough;
        }
    }
}

// Random blocks: the least-squares fit beats libsquish's alpha encoder,
// the thorough search beats the fit, and both hold their PSNR floors.
TEST(channel_block_encoder, noise_blocks_beat_the_reference_encoder) {
    std::mt19937 random(99);
    constexpr int block_count = 2000;
    double fast_error = 0.0;
    double thorough_error = 0.0;
    double reference_error = 0.0;
    for (int b = 0; b < block_count; ++b) {
        std::uint8_t values[16];
        for (std::uint8_t& v : values) v = static_cast<std::uint8_t>(random() >> 24);
        std::uint8_t block[8];
        encode_channel_block(values, 0xFFFF, false, block);
        const int fast = squared_error(values, decode(block));
        encode_channel_block(values, 0xFFFF, true, block);
        const int thorough = squared_error(values, decode(block));
        EXPECT_LE(thorough, fast);
        fast_error += fast;
        thorough_error += thorough;

        std::uint8_t rgba[64] = {};
        for (int p = 0; p < 16; ++p) rgba[p * 4 + 3] = values[p];
        std::uint8_t bc3[16];
        squish::Compress(rgba, bc3, squish::kDxt5 | squish::kColourRangeFit);
        reference_error += squared_error(values, decode(bc3));
    }
    const auto psnr = [&](double error) { return 10.0 * std::log10(255.0 * 255.0 * block_count * 16 / error); };
    EXPECT_GT(psnr(fast_error), psnr(reference_error) + 1.0);
    EXPECT_GT(psnr(thorough_error), psnr(fast_error) + 0.05);
    EXPECT_GT(psnr(thorough_error), 30.5);
}

}  // namespace
}  // namespace platform::texcomp
