#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "converter/asset_converter.hpp"
#include "converter/dds_file.hpp"
#include "converter/format_names.hpp"
#include "converter/tests/image_fixture.hpp"
#include "platform/texcomp/block_decoding.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using bytes = std::vector<std::uint8_t>;
using strings = std::vector<std::string>;

class image_conversion_test : public ::testing::Test, public testing::tree_fixture {
protected:
    converter_settings settings(std::int32_t quality = 0) const { return {source.string(), target.string(), quality}; }

    void definition(const std::string& relative, const std::string& text) { source_file(relative, text); }

    void png(const std::string& relative, int width, int height, int channels, const bytes& pixels) {
        testing::write_png(native(source, relative), width, height, channels, pixels);
        testing::set_age(native(source, relative), -1h);
    }

    strings outputs() const {
        strings result;
        asset_converter converter(settings());
        for (const auto& definition : converter.definitions())
            for (const std::string& output : definition->outputs()) result.push_back(output);
        return result;
    }

    void convert(std::int32_t quality = 0) const { asset_converter(settings(quality)).convert(); }

    testing::dds_view output(const std::string& relative) const { return testing::read_dds(native(target, relative)); }

    // The error message of building (and, when that works, running) a converter.
    std::string error_of(std::int32_t quality = 0) const {
        try {
            asset_converter(settings(quality)).convert();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(image_conversion_test, plain_file_gives_one_output_named_by_the_target) {
    png("art/a.png", 64, 64, 4, testing::solid(64, 64, {10, 20, 30, 40}));
    definition("art/a.assetdef", "type: image\nsource_files: a.png\ntarget_file: out/b.tga\nhalve_count: 6\n");
    EXPECT_EQ(outputs(), strings{"art\\out\\b.dds"});
    convert();
    const testing::dds_view dds = output("art/out/b.dds");
    EXPECT_EQ(dds.width(), 1u);  // 64 → 1: seven levels, six left out
    EXPECT_EQ(dds.levels(), 1u);
    EXPECT_EQ(dds.dxgi_format(), 28u);
    EXPECT_EQ(bytes(dds.data(), dds.data() + 4), (bytes{10, 20, 30, 40}));
}

TEST_F(image_conversion_test, driving_pattern_names_masks_and_targets) {
    for (const std::string name : {"rock", "sand"}) {
        png("c_" + name + ".png", 4, 4, 3, testing::solid(4, 4, {200, 100, 50}));
        png("m_" + name + ".png", 4, 4, 1, testing::solid(4, 4, {name == "rock" ? std::uint8_t{9} : std::uint8_t{99}}));
    }
    definition("d.assetdef",
               "type: image\nsource_files: ['c_(.*)\\.png', 'm_<1>.png']\ntarget_file: t/<1>\n");
    EXPECT_EQ(outputs(), (strings{"t\\rock.dds", "t\\sand.dds"}));
    convert();
    const testing::dds_view sand = output("t/sand.dds");
    EXPECT_EQ(bytes(sand.data(), sand.data() + 4), (bytes{200, 100, 50, 99}));

    fs::remove(source / "m_sand.png");
    try {
        asset_converter converter(settings());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Image file specified for combine m_sand.png not found");
    }
}

TEST_F(image_conversion_test, sources_combine_channel_by_channel) {
    struct row {
        const char* name;
        std::string source_files;
        std::string extra;
        bytes expected;  // the first pixel of the output
    };
    png("grey.png", 2, 2, 1, testing::solid(2, 2, {77}));
    png("rgb.png", 2, 2, 3, testing::solid(2, 2, {1, 2, 3}));
    png("rg.png", 2, 2, 2, testing::solid(2, 2, {5, 6}));
    const row rows[] = {
        // Green from the constant; blue keeps the grey expansion, alpha 255.
        {"grey and constant", "[grey.png, '<constant_value:255>']", "channel_counts: [1]\n", {77, 255, 77, 255}},
        {"constant lands in alpha", "[rgb.png, '<constant_value:128.9>']", "", {1, 2, 3, 128}},
        {"constant is limited to a byte", "[rgb.png, '<constant_value:300>']", "", {1, 2, 3, 255}},
        // A grey-alpha file decodes as grey, grey, grey, alpha.
        {"capped channel counts", "[rgb.png, rg.png]", "channel_counts: [1, 2]\n", {1, 5, 5, 255}},
        {"swizzle", "rgb.png", "swizzle: [2, 1, 0]\n", {3, 2, 1, 255}},
    };
    for (const row& r : rows) {
        definition("c.assetdef", "type: image\nsource_files: " + r.source_files + "\ntarget_file: c.dds\n" + r.extra);
        // The definition file is older than the last output: start afresh.
        fs::remove(target / "c.dds");
        convert();
        const testing::dds_view dds = output("c.dds");
        EXPECT_EQ(bytes(dds.data(), dds.data() + 4), r.expected) << r.name;
    }
}

TEST_F(image_conversion_test, hdr_sources_stay_float_and_take_float_constants) {
    testing::write_hdr(source / "sky.hdr", 4, 4, std::vector<float>(48, 6.0f));
    testing::set_age(source / "sky.hdr", -1h);
    definition("h.assetdef",
               "type: image\nsource_files: [sky.hdr, '<constant_value:0.25>']\ntarget_file: h\n"
               "target_format: r32g32b32a32_sfloat\n");
    convert();
    const testing::dds_view dds = output("h.dds");
    EXPECT_EQ(dds.dxgi_format(), 2u);
    float first[4];
    std::memcpy(first, dds.data(), 16);
    EXPECT_FLOAT_EQ(first[0], 6.0f);
    EXPECT_FLOAT_EQ(first[3], 0.25f);
}

TEST_F(image_conversion_test, definition_errors_are_clear) {
    png("a.png", 8, 8, 4, testing::solid(8, 8, {1, 2, 3, 4}));
    png("b.png", 4, 4, 2, testing::solid(4, 4, {1, 2}));
    png("c.png", 8, 8, 2, testing::solid(8, 8, {1, 2}));
    testing::write_hdr(source / "h.hdr", 8, 8, std::vector<float>(192, 1.0f));
    source_file(std::string(34, 'a'));
    struct row {
        std::string keys;
        std::string message;
    };
    const row rows[] = {
        {"action: flip\nsource_files: a.png\ntarget_file: t\n", "Unknown action for image conversion: \"flip\""},
        {"target_file: t\n", "Image conversion is missing source_file(s)"},
        {"source_files: []\ntarget_file: t\n", "Image conversion is missing source_file(s)"},
        {"source_files: a.png\n", "Image conversion is missing target file"},
        {"source_files: [a.png, a.png, a.png, a.png, a.png]\ntarget_file: t\n",
         "Cannot combine more than 4 source images to a single image"},
        {"source_files: a.png\ntarget_file: t\ntarget_format: bc9\n", "Unrecognized format \"bc9\""},
        {"source_files: a.png\ntarget_file: t\nswizzle: [0, 1, 4]\n", "swizzle channel indices must be 0 to 3"},
        {"source_files: a.png\ntarget_file: t\nswizzle: [0, 1, 2, 3, 0]\n", "swizzle takes at most 4 channel indices"},
        {"source_files: a.png\ntarget_file: t\nchannel_counts: [0]\n", "channel_counts values must be 1 to 4"},
        {"source_files: a.png\ntarget_file: t\nchannel_counts: [1, 1, 1, 1, 1]\n", "channel_counts takes at most 4 values"},
        {"source_files: a.png\ntarget_file: t\nhalve_count: -1\n", "halve_count must not be negative"},
        // Values that do not decode are errors naming the key, never defaults.
        {"source_files: a.png\ntarget_file: t\nhalve_count: lots\n",
         "halve_count \"lots\" is not an integer in image conversion of asset definition e.assetdef"},
        {"source_files: a.png\ntarget_file: t\nmatch_recursive: maybe\n",
         "match_recursive \"maybe\" is not a boolean (true or false) in image conversion of asset definition e.assetdef"},
        {"source_files: a.png\ntarget_file: t\nlinearize: 2\n", "linearize \"2\" is not a boolean"},
        {"source_files: a.png\ntarget_file: t\nchannel_counts: abc\n",
         "channel_counts \"abc\" is not a sequence of integers in image conversion of asset definition e.assetdef"},
        {"source_files: a.png\ntarget_file: t\nchannel_counts: [1, x]\n", "channel_counts element \"x\" is not an integer"},
        {"source_files: a.png\ntarget_file: t\nswizzle: {r: 0}\n", "swizzle (a map) is not a sequence of integers"},
        {"source_files: [a.png, '<constant_value:zz>']\ntarget_file: t\n",
         "Invalid constant value \"zz\" in source_files entry \"<constant_value:zz>\": not a number in image conversion of "
         "asset definition e.assetdef"},
        {"source_files: [a.png, '<constant_value:1e99>']\ntarget_file: t\n",
         "Invalid constant value \"1e99\" in source_files entry \"<constant_value:1e99>\": out of float range"},
        {"source_files: '(a*)*b'\ntarget_file: t\n",
         "Pattern \"(a*)*b\" cannot be matched against \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" (The complexity of matching "
         "the regular expression exceeded predefined bounds."},
        {"source_files: '(a.png'\ntarget_file: t\n", "Invalid pattern \"(a.png\""},
        {"source_files: a.png\ntarget_file: ../t\n", "Invalid target path \"../t\""},
        {"source_files: ../a.png\ntarget_file: t\n", "Invalid source path \"../a.png\""},
        // Found when running:
        {"source_files: a.png\ntarget_file: t\nhalve_count: 4\n", "halve_count 4 leaves no mip level of the 8x8 image a.png"},
        {"source_files: ['<constant_value:1>', a.png]\ntarget_file: t\n",
         "Constant value is currently not supported for the first source in source_files"},
        {"source_files: [a.png, h.hdr]\ntarget_file: t\n", "Combining HDR and non-HDR images not supported"},
        {"source_files: [c.png, b.png]\ntarget_file: t\n", "Combining textures of different sizes not supported at the moment"},
        {"source_files: [a.png, c.png]\ntarget_file: t\nchannel_counts: [3]\n",
         "Overall channel count for combine exceeds 4 (rgba). Make sure that the input images have only as many "
         "channels as needed"},
        {"source_files: missing.png\ntarget_file: t\n", "missing.png"},
        {"action: extract_cube\nsource_files: a.png\ntarget_file: t\n",
         "Texture is invalid as input for cubemap extract. Source must be a horizontal cross."},
    };
    for (const row& r : rows) {
        definition("e.assetdef", "type: image\n" + r.keys);
        const std::string message = error_of();
        EXPECT_NE(message.find(r.message), std::string::npos) << r.keys << " gave: " << message;
    }
}

// Sides are checked from the header, before the pixels are decoded: the
// largest texture side passes, one more is refused naming the file, and so is
// a header that claims a huge image over a few bytes of data.
TEST_F(image_conversion_test, source_image_sides_are_limited_from_the_header) {
    png("wide.png", 16385, 1, 1, bytes(16385, 7));
    png("tall.png", 1, 16385, 1, bytes(16385, 7));
    png("edge.png", 16384, 1, 1, bytes(16384, 7));
    for (const std::string name : {"wide", "tall"}) {
        definition("e.assetdef", "type: image\nsource_files: " + name + ".png\ntarget_file: t\n");
        const std::string size = name == "wide" ? "16385x1" : "1x16385";
        EXPECT_EQ(error_of(), "Image " + (source / (name + ".png")).string() + " is " + size +
                                  " pixels; a side may be at most 16384 pixels");
    }
    definition("e.assetdef", "type: image\nsource_files: edge.png\ntarget_file: t\n");
    EXPECT_EQ(error_of(), "no error");
    EXPECT_EQ(output("t.dds").width(), 16384u);

    // A Radiance header that claims 100000 × 100000 pixels.
    testing::write_file(source / "huge.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 100000 +X 100000\n");
    definition("e.assetdef", "type: image\nsource_files: huge.hdr\ntarget_file: h\n");
    EXPECT_EQ(error_of(), "Image " + (source / "huge.hdr").string() +
                              " is 100000x100000 pixels; a side may be at most 16384 pixels");
}

TEST_F(image_conversion_test, a_cross_becomes_a_six_slice_array) {
    png("cross.png", 64, 48, 4, testing::solid(64, 48, {50, 60, 70, 255}));
    definition("x.assetdef", "type: image\naction: extract_cube\nsource_files: cross.png\ntarget_file: x\n");
    convert();
    const testing::dds_view dds = output("x.dds");
    EXPECT_EQ(dds.width(), 16u);
    EXPECT_EQ(dds.height(), 16u);
    EXPECT_EQ(dds.levels(), 5u);
    EXPECT_EQ(dds.array_size(), 6u);
    EXPECT_EQ(dds.word(112), 0u);  // an array of slices, not a cube
    EXPECT_EQ(dds.bytes.size(), 148u + 6u * 4u * (256u + 64u + 16u + 4u + 1u));
}

TEST_F(image_conversion_test, srgb_targets_filter_mips_in_linear_light) {
    bytes pixels;
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {std::uint8_t(i % 2 ? 255 : 0), 0, 0, 255});
    png("s.png", 2, 2, 4, pixels);
    definition("s.assetdef", "type: image\nsource_files: s.png\ntarget_file: s\ntarget_format: r8g8b8a8_srgb\n");
    convert();
    const testing::dds_view dds = output("s.dds");
    EXPECT_EQ(dds.dxgi_format(), 29u);
    EXPECT_EQ(dds.data()[16], 188);  // linear_to_srgb(0.5) × 255, not 128
}

TEST_F(image_conversion_test, block_outputs_decode_close_to_their_source) {
    bytes pixels;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            pixels.insert(pixels.end(), {std::uint8_t(12 * (x + y)), std::uint8_t(255 - 12 * (x + y)), 128, 255});
    png("g.png", 10, 10, 4, pixels);
    for (const std::string format : {"bc1_unorm", "bc3_unorm", "bc7_unorm", "astc_5x5_unorm"}) {
        definition("g.assetdef", "type: image\nsource_files: g.png\ntarget_file: g\ntarget_format: " + format + "\n");
        fs::remove(target / "g.dds");
        convert(1);
        const testing::dds_view dds = output("g.dds");
        const format_index index = format_from_name(format);
        surface top = surface::make(10, 10, index, 0, 4);
        std::memcpy(top.pixels.data(), dds.data(), top.byte_size);
        std::vector<float> decoded;
        ASSERT_TRUE(platform::texcomp::decode_blocks(top.kit_texture(), decoded)) << format;
        double worst = 0;
        for (int p = 0; p < 100; ++p)
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(decoded[p * 4 + c] * 255.0 - pixels[p * 4 + c]));
        EXPECT_LT(worst, 16.0) << format;  // every pixel, the padded edge blocks included
    }
}

TEST_F(image_conversion_test, quality_and_files_decide_what_is_rebuilt) {
    png("q.png", 8, 8, 4, testing::solid(8, 8, {1, 2, 3, 4}));
    definition("q.assetdef", "type: image\nsource_files: q.png\ntarget_file: q\ntarget_format: bc7_unorm\n");
    const fs::path out = target / "q.dds";
    convert(0);
    testing::set_age(out, -10min);
    const auto written = fs::last_write_time(out);
    convert(0);
    EXPECT_EQ(fs::last_write_time(out), written);  // up to date: skipped
    EXPECT_TRUE(asset_converter(settings(0)).definitions().front()->up_to_date(settings(0)));
    EXPECT_FALSE(asset_converter(settings(1)).definitions().front()->up_to_date(settings(1)));
    convert(1);
    EXPECT_NE(fs::last_write_time(out), written);
    EXPECT_EQ(dds_quality(out), 1);
}

TEST_F(image_conversion_test, an_output_that_cannot_be_written_fails_the_pass) {
    png("w.png", 4, 4, 4, testing::solid(4, 4, {1, 2, 3, 4}));
    definition("w.assetdef", "type: image\nsource_files: w.png\ntarget_file: w\n");
    fs::create_directories(target / "w.dds" / "blocker");
    EXPECT_THROW(convert(), std::exception);
}

TEST_F(image_conversion_test, outputs_claimed_by_a_subdirectory_are_not_made_twice) {
    png("sub/a.png", 4, 4, 4, testing::solid(4, 4, {1, 2, 3, 4}));
    definition("sub/s.assetdef", "type: image\nsource_files: a.png\ntarget_file: a\n");
    definition("top.assetdef", "type: image\nsource_files: sub/a.png\ntarget_file: sub/a\n");
    EXPECT_EQ(outputs(), strings{"sub\\a.dds"});
}

}  // namespace
}  // namespace assetsmith
