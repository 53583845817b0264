#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "converter/dds_file.hpp"
#include "converter/format_names.hpp"
#include "converter/tests/image_fixture.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;

texture filled(std::uint32_t width, std::uint32_t height, format_index format) {
    const std::vector<std::uint8_t> pixels(surface_byte_size(width, height, format), 7);
    return texture(width, height, format, 0, 4, pixels.data());
}

TEST(dds_file, single_level_rgba8_has_the_dx10_header_and_the_pixels) {
    zel::testing::temp_folder folder;
    write_dds(filled(64, 64, 37), folder / "a.dds", 1);
    const testing::dds_view dds = testing::read_dds(folder / "a.dds");
    ASSERT_EQ(dds.bytes.size(), 148u + 16384u);
    struct row {
        std::size_t offset;
        std::uint32_t value;
    };
    const row rows[] = {
        {0, 0x20534444},   // "DDS "
        {4, 124},          {8, 0x000A1007}, {12, 64}, {16, 64}, {20, 16384}, {24, 0}, {28, 1},
        {76, 32},          {80, 4},         {84, 0x30315844},  // "DX10"
        {88, 0},           {108, 0x00401008}, {112, 0},
        {128, 28},         {132, 3},        {136, 0}, {140, 1}, {144, 0},
    };
    for (const row& r : rows) EXPECT_EQ(dds.word(r.offset), r.value) << r.offset;
    EXPECT_EQ(dds.data()[0], 7);
    EXPECT_EQ(dds_quality(folder / "a.dds"), 1);
}

TEST(dds_file, linear_size_counts_every_level_and_slices_are_the_array_size) {
    zel::testing::temp_folder folder;
    texture image = filled(8, 8, 37);
    image.layers[0].push_back(surface::make(4, 4, 37, 0, 4));
    image.level_count = 2;
    image.layers.push_back(image.layers[0]);
    write_dds(image, folder / "b.dds", 0);
    const testing::dds_view dds = testing::read_dds(folder / "b.dds");
    EXPECT_EQ(dds.word(20), 256u + 64u);
    EXPECT_EQ(dds.levels(), 2u);
    EXPECT_EQ(dds.array_size(), 2u);
    EXPECT_EQ(dds.bytes.size(), 148u + 2u * 320u);
}

TEST(dds_file, formats_are_named_so_readers_know_them) {
    struct row {
        const char* format;
        std::uint32_t dxgi;
    };
    const row rows[] = {{"r8g8b8a8_unorm", 28}, {"r8g8b8a8_srgb", 29}, {"b8g8r8a8_srgb", 91},
                        {"a8b8g8r8_srgb_pack32", 29}, {"bc7_srgb", 99}, {"r8_srgb", 0}};
    for (const row& r : rows) EXPECT_EQ(dds_dxgi_format(format_from_name(r.format)), r.dxgi) << r.format;

    // 24-bit RGB has no DXGI format: the header describes it by masks.
    zel::testing::temp_folder folder;
    write_dds(filled(4, 2, format_from_name("b8g8r8_unorm")), folder / "c.dds", 0);
    const testing::dds_view dds = testing::read_dds(folder / "c.dds");
    EXPECT_EQ(dds.bytes.size(), 128u + 24u);
    EXPECT_EQ(dds.word(80), 0x40u);  // RGB
    EXPECT_EQ(dds.word(88), 24u);
    EXPECT_EQ(dds.word(92), 0xFF0000u);  // red is the third byte
    EXPECT_EQ(dds.word(100), 0x0000FFu);
}

TEST(dds_file, a_file_that_cannot_be_written_is_an_error) {
    zel::testing::temp_folder folder;
    fs::create_directories(folder / "taken.dds" / "inside");
    EXPECT_THROW(write_dds(filled(4, 4, 37), folder / "taken.dds", 0), std::exception);
    EXPECT_THROW(write_dds(filled(4, 4, 37), folder / "missing" / "x.dds", 0), std::runtime_error);
    // Nothing half-written is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(dds_file, quality_is_read_only_from_files_that_record_it) {
    zel::testing::temp_folder folder;
    EXPECT_FALSE(dds_quality(folder / "none.dds"));
    testing::write_file(folder / "foreign.dds", std::string(148, '\0'));
    EXPECT_FALSE(dds_quality(folder / "foreign.dds"));
    write_dds(filled(4, 4, 37), folder / "q.dds", 0);
    EXPECT_EQ(dds_quality(folder / "q.dds"), 0);
}

}  // namespace
}  // namespace assetsmith
