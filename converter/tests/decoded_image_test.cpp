#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "converter/decoded_image.hpp"

namespace assetsmith {
namespace {

using bytes = std::vector<std::uint8_t>;

// A Radiance file as stb_image_write makes it: run-length encoded scanlines
// for widths of 8 and more.
bytes radiance_file(int width, int height) {
    std::vector<float> rgb;
    for (int i = 0; i < width * height * 3; ++i) rgb.push_back(0.05f * static_cast<float>(i % 40));
    bytes file;
    stbi_write_hdr_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &file, width, height, 3, rgb.data());
    return file;
}

std::size_t pixel_start(const bytes& file) {
    const std::string text(file.begin(), file.end());
    return text.find('\n', text.find("\n\n") + 2) + 1;
}

TEST(decoded_image, radiance_files_decode_to_floats) {
    const decoded_image image = decode_image(radiance_file(12, 3), "r.hdr");
    EXPECT_TRUE(image.hdr);
    EXPECT_EQ(image.width, 12u);
    EXPECT_EQ(image.height, 3u);
    EXPECT_EQ(image.file_channels, 3);
    ASSERT_EQ(image.floats.size(), 12u * 3u * 4u);
    EXPECT_NEAR(image.floats[4], 0.15f, 0.01f);  // second pixel's red
    EXPECT_EQ(image.floats[3], 1.0f);
}

// Every kind of file comes out as four channels.
TEST(decoded_image, files_of_every_channel_count_become_rgba) {
    struct widening_case {
        std::string name;
        std::string file;
        int file_channels;
        bytes rgba;
    };
    const std::vector<widening_case> cases = {
        {"grey", std::string("P5\n2 1\n255\n") + "\x10\x80", 1, {16, 16, 16, 255, 128, 128, 128, 255}},
        {"rgb", std::string("P6\n1 1\n255\n") + "\x01\x02\x03", 3, {1, 2, 3, 255}},
    };
    for (const widening_case& c : cases) {
        const decoded_image image = decode_image(bytes(c.file.begin(), c.file.end()), c.name);
        EXPECT_EQ(image.file_channels, c.file_channels) << c.name;
        EXPECT_EQ(image.bytes, c.rgba) << c.name;
    }
    // Grey with alpha, written by the image library's own writer.
    bytes png;
    const std::uint8_t grey_alpha[] = {10, 200, 30, 40};
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &png, 2, 1, 2, grey_alpha, 4);
    const decoded_image image = decode_image(png, "ga.png");
    EXPECT_EQ(image.file_channels, 2);
    EXPECT_EQ(image.bytes, (bytes{10, 10, 10, 200, 30, 30, 30, 40}));
}

// The image library misreads 16-bit PNM files and reads past its buffer
// widening them; they are refused by name.
TEST(decoded_image, pnm_files_with_16_bit_samples_are_refused) {
    for (const std::string& file : {std::string("P5\n2 1\n65535\n") + "\xff\xff\x80\x00",
                                   std::string("P6\n1 1\n256\n") + "\x01\x00\x02\x00\x03\x00",
                                   std::string("P564 \n2564 \n25151\n")}) {
        try {
            decode_image(bytes(file.begin(), file.end()), "deep.pgm");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Image deep.pgm is a PNM file with 16-bit samples, which cannot be read; save it "
                                       "with 8-bit samples");
        }
    }
}

// The decoder of the image library never ends on a run of length zero or on
// run-length data cut short; both must fail like any other bad file.
TEST(decoded_image, run_length_data_that_would_never_end_is_refused) {
    const bytes whole = radiance_file(12, 3);
    const std::size_t pixels = pixel_start(whole);
    ASSERT_EQ(whole[pixels], 2);  // run-length encoded
    // Every cut ends: refused, or (cut where a scanline begins) decoded with
    // the missing scanlines read as zeros, as the library does.
    int refused = 0;
    for (std::size_t length = pixels; length < whole.size(); ++length) {
        const bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            EXPECT_EQ(decode_image(cut, "cut.hdr").floats.size(), 12u * 3u * 4u);
        } catch (const std::runtime_error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    // A zero-length run, also behind a header whose end the decoder finds at
    // a line that begins with a zero byte.
    bytes zero_byte_line = whole;
    const std::size_t header_end = std::string(whole.begin(), whole.end()).find("\n\n");
    const bytes filler = {0, 'x', 'y'};
    zero_byte_line.insert(zero_byte_line.begin() + static_cast<std::ptrdiff_t>(header_end) + 1, filler.begin(),
                          filler.end());
    EXPECT_EQ(decode_image(zero_byte_line, "ok.hdr").width, 12u);
    for (bytes file : {whole, zero_byte_line}) {
        file[pixel_start(whole) + (file.size() - whole.size()) + 4] = 0;
        try {
            decode_image(file, "zero.hdr");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Failed to load image zero.hdr");
        }
    }
}

}  // namespace
}  // namespace assetsmith
