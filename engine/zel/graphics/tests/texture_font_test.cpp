// The font metrics file: little-endian words, two line heights, a glyph
// count and 32-byte glyph entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

#include "engine/zel/archive.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/native_file_input_stream.hpp"
#include "engine/zel/graphics/texture_font.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace zel::graphics {
namespace {

struct entry {
    std::int32_t code;
    float values[7];  // left, top, right, bottom, width, offset, advance
};

// Writes the file byte by byte in little-endian order (or big-endian, as a
// file from a big-endian machine would be), whatever this machine is.
class metrics_writer {
public:
    explicit metrics_writer(bool big_endian = false) : big_endian_(big_endian) {}

    metrics_writer& word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian_ ? (3 - i) * 8 : i * 8;
            bytes.push_back(static_cast<char>((value >> shift) & 0xff));
        }
        return *this;
    }
    metrics_writer& number(float value) { return word(std::bit_cast<std::uint32_t>(value)); }
    metrics_writer& header(float a, float b, std::int32_t count) {
        return word(0xDEADBEEF).number(a).number(b).word(static_cast<std::uint32_t>(count));
    }
    metrics_writer& glyph(const entry& e) {
        word(static_cast<std::uint32_t>(e.code));
        for (float v : e.values) number(v);
        return *this;
    }
    std::string save(const std::filesystem::path& path) const {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::vector<char> bytes;

private:
    bool big_endian_;
};

class TextureFontMetrics : public ::testing::Test {
protected:
    TextureFontMetrics() : loose_(zel::allow_loose_files) { zel::allow_loose_files = true; }
    ~TextureFontMetrics() override { zel::allow_loose_files = loose_; }

    zel::testing::temp_folder dir;
    texture_font font;

private:
    bool loose_;
};

const entry letter_a{65, {0.0f, 0.0f, 0.25f, 0.5f, 12.0f, 1.0f, 2.0f}};
const entry letter_b{66, {0.25f, 0.0f, 0.5f, 0.5f, 11.0f, 0.5f, 1.5f}};
const entry space{32, {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 6.0f}};

TEST_F(TextureFontMetrics, ReadsHeightsAndGlyphsInAnyOrder) {
    const std::string path = metrics_writer().header(16.0f, 4.5f, 3).glyph(letter_b).glyph(space).glyph(letter_a).save(
        dir / "font_lato_20.dat");
    EXPECT_TRUE(font.load_metrics(path));
    EXPECT_FLOAT_EQ(font.line_height_a, 16.0f);
    EXPECT_FLOAT_EQ(font.line_height_b, 4.5f);
    EXPECT_FLOAT_EQ(font.line_height(), 20.5f);
    ASSERT_EQ(font.glyphs.size(), 3u);
    const texture_font_glyph* a = font.glyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->tex_right, 0.25f);
    EXPECT_FLOAT_EQ(a->tex_bottom, 0.5f);
    EXPECT_FLOAT_EQ(a->width, 12.0f);
    EXPECT_FLOAT_EQ(a->offset, 1.0f);
    EXPECT_FLOAT_EQ(a->advance, 2.0f);
    EXPECT_FLOAT_EQ(font.glyph(32)->advance, 6.0f);
    EXPECT_EQ(font.glyph(67), nullptr);
}

TEST_F(TextureFontMetrics, GlyphCountsAndRepeatedCodes) {
    const struct {
        const char* label;
        metrics_writer file;
        std::size_t glyphs;
        float first_a_width;
    } cases[] = {
        {"no glyphs", metrics_writer().header(10.0f, 2.0f, 0), 0, 0.0f},
        {"negative count", metrics_writer().header(10.0f, 2.0f, -5).glyph(letter_a), 0, 0.0f},
        {"the first of two entries stays",
         metrics_writer().header(10.0f, 2.0f, 2).glyph(letter_a).glyph({65, {9, 9, 9, 9, 99.0f, 9, 9}}), 1, 12.0f},
        {"bytes after the last entry are not read",
         metrics_writer().header(10.0f, 2.0f, 1).glyph(letter_a).word(1).word(2), 1, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A load starts from an empty map, whatever an earlier load left.
        font.glyphs[1000] = {};
        EXPECT_TRUE(font.load_metrics(c.file.save(dir / "font.dat")));
        EXPECT_FLOAT_EQ(font.line_height_a, 10.0f);
        EXPECT_FLOAT_EQ(font.line_height_b, 2.0f);
        EXPECT_EQ(font.glyphs.size(), c.glyphs);
        if (c.glyphs) {
            EXPECT_FLOAT_EQ(font.glyph(65)->width, c.first_a_width);
        }
    }
}

TEST_F(TextureFontMetrics, AFileFromABigEndianMachineIsReadLittleEndian) {
    const std::string path = metrics_writer(true).header(16.0f, 4.0f, 0).save(dir / "swapped.dat");
    font.load_metrics(path);
    const auto swapped = [](float value) {
        return std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
    };
    EXPECT_EQ(std::bit_cast<std::uint32_t>(font.line_height_a), std::bit_cast<std::uint32_t>(swapped(16.0f)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(font.line_height_b), std::bit_cast<std::uint32_t>(swapped(4.0f)));
}

TEST_F(TextureFontMetrics, ATruncatedFileKeepsTheGlyphsReadSoFar) {
    metrics_writer file;
    file.header(16.0f, 4.0f, 3).glyph(letter_a).glyph(letter_b).glyph(space);
    file.bytes.resize(file.bytes.size() - 5);
    const std::string path = file.save(dir / "short.dat");
    EXPECT_THROW(font.load_metrics(path), zel::eof_reached);
    EXPECT_EQ(font.glyphs.size(), 2u);
    EXPECT_NE(font.glyph(66), nullptr);
}

TEST_F(TextureFontMetrics, AMissingFileRaisesTheFileSystemsError) {
    font.glyphs[65] = {};
    EXPECT_THROW(font.load_metrics((dir / "missing.dat").string()), zel::native_file_error);
    EXPECT_TRUE(font.glyphs.empty());
}

// A program may set its own global locale (the settings reader does for
// number parsing); the font's text formatting keeps the classic one.
TEST(TextureFont, KeepsTheClassicLocaleWhateverTheGlobalOne) {
    struct comma_decimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new comma_decimal));
    texture_font font;
    std::locale::global(previous);
    EXPECT_EQ(font.locale.name(), "C");
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(font.locale).decimal_point(), '.');
}

}  // namespace
}  // namespace zel::graphics
