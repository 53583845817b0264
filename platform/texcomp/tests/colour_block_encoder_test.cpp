#include <gtest/gtest.h>

#include <random>
#include <squish.h>
#include <vector>

#include "platform/texcomp/colour_block_encoder.hpp"

namespace platform::texcomp {
namespace {

using block = std::array<std::uint8_t, 64>;

// Squared RGB error of the counted pixels as libsquish decodes the block
// (`four_colours`: as BC2 and BC3 read their colour half).
int decoded_error(const block& pixels, std::uint16_t mask, const std::uint8_t encoded[8], bool four_colours) {
    std::uint8_t full[16] = {};
    std::copy_n(encoded, 8, four_colours ? full + 8 : full);
    std::uint8_t decoded[64];
    squish::Decompress(decoded, full, four_colours ? squish::kDxt5 : squish::kDxt1);
    int error = 0;
    for (int p = 0; p < 16; ++p) {
        if (!((mask >> p) & 1)) continue;
        for (int c = 0; c < 3; ++c) {
            const int d = pixels[static_cast<std::size_t>(p * 4 + c)] - decoded[p * 4 + c];
            error += d * d;
        }
    }
    return error;
}

// Blocks of the kinds that matter: smooth ramps, two-colour edges, grey
// line art with a few levels, noise, and a partial block at an edge.
std::vector<std::pair<block, std::uint16_t>> sample_blocks() {
    std::vector<std::pair<block, std::uint16_t>> blocks;
    std::mt19937 random(99);
    for (int kind = 0; kind < 4; ++kind) {
        for (int sample = 0; sample < 40; ++sample) {
            block pixels{};
            const int base = static_cast<int>(random() % 200);
            for (int p = 0; p < 16; ++p) {
                for (int c = 0; c < 3; ++c) {
                    int value = 0;
                    if (kind == 0) value = base + (p % 4) * 8 + c * 5;                        // ramp
                    else if (kind == 1) value = (p % 4 < 2) ? base : 255 - base / 2 + c;        // edge
                    else if (kind == 2) value = std::array{255, 20, 140, 210}[random() % 4];  // grey levels
                    else value = static_cast<int>(random() % 256);                              // noise
                    if (kind == 2 && c > 0) value = pixels[static_cast<std::size_t>(p * 4)];
                    pixels[static_cast<std::size_t>(p * 4 + c)] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
                }
                pixels[static_cast<std::size_t>(p * 4 + 3)] = 255;
            }
            blocks.emplace_back(pixels, sample % 5 == 4 ? std::uint16_t{0x0777} : std::uint16_t{0xFFFF});
        }
    }
    return blocks;
}

TEST(colour_block_encoder, blocks_decode_as_measured_and_effort_never_hurts) {
    for (const auto& [pixels, mask] : sample_blocks()) {
        for (const bool three_colour_kind : {false, true}) {
            std::uint8_t fast[8];
            std::uint8_t thorough[8];
            encode_colour_block(pixels.data(), mask, 1, three_colour_kind, fast);
            encode_colour_block(pixels.data(), mask, 4, three_colour_kind, thorough);
            const int before_polish = colour_block_error(pixels.data(), mask, thorough);
            polish_colour_block(pixels.data(), mask, 2, thorough);
            const int error = colour_block_error(pixels.data(), mask, thorough);
            // What the encoder believes is what a decoder shows.
            EXPECT_EQ(error, decoded_error(pixels, mask, thorough, !three_colour_kind));
            EXPECT_EQ(colour_block_error(pixels.data(), mask, fast), decoded_error(pixels, mask, fast, !three_colour_kind));
            EXPECT_LE(error, before_polish);
            EXPECT_LE(error, colour_block_error(pixels.data(), mask, fast));
            if (!three_colour_kind) {
                // BC2 and BC3 read every colour half as four colours: endpoint
                // 0 must not be below endpoint 1.
                for (const std::uint8_t* encoded : {fast, thorough})
                    EXPECT_GE(encoded[0] | (encoded[1] << 8), encoded[2] | (encoded[3] << 8));
            }
        }
    }
}

TEST(colour_block_encoder, one_colour_blocks_take_the_nearest_entry) {
    for (const std::array<int, 3> colour : {std::array{0, 0, 0}, std::array{255, 255, 255}, std::array{20, 20, 20},
                                            std::array{13, 200, 77}, std::array{128, 129, 130}}) {
        block pixels{};
        for (int p = 0; p < 16; ++p)
            for (int c = 0; c < 4; ++c) pixels[static_cast<std::size_t>(p * 4 + c)] = static_cast<std::uint8_t>(c < 3 ? colour[static_cast<std::size_t>(c)] : 255);
        std::uint8_t encoded[8];
        encode_colour_block(pixels.data(), 0, 1, false, encoded);
        // Every 8-bit value is reached within 1 by an endpoint or the entry
        // at one third between two.
        EXPECT_LE(decoded_error(pixels, 0xFFFF, encoded, true), 16 * 3) << colour[0] << "," << colour[1] << "," << colour[2];
    }
}

}  // namespace
}  // namespace platform::texcomp
