// Textures through the resource factory: DDS and other image files become
// committed or heap-placed textures, and save back to files that reload to
// the same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx::testing;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class factory_textures : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::uint8_t i = 0; i < 64; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 4 + 1));
        std::ofstream(folder / "source.dds", std::ios::binary)
            << rgba_dds_bytes(std::string(pixels.begin(), pixels.end()));
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }

    zel::testing::temp_folder folder;
    std::vector<std::uint8_t> pixels;
    pipeline_device d{{}};
};

TEST_F(factory_textures, dds_and_png_round_trip_through_committed_and_placed_textures) {
    resource_factory& factory = d.device->resource_factory();
    auto committed = factory.load_texture(at("source.dds"), 0, false);
    EXPECT_EQ(committed->description().width, 4);
    factory.save_texture(*committed, 192, image_file_png, at("saved.png"));

    auto placed = factory.load_texture(at("saved.png"), 0, true);
    EXPECT_EQ(placed->heap_offset(), 0u);
    EXPECT_EQ(placed->description().width, 4);
    factory.save_texture(*placed, 192, image_file_dds, at("again.dds"));

    const std::vector<std::uint8_t> saved = read_file(folder / "again.dds");
    ASSERT_GE(saved.size(), pixels.size());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), saved.end() - static_cast<std::ptrdiff_t>(pixels.size())));
}

TEST_F(factory_textures, only_the_exact_dds_extension_picks_the_dds_loader) {
    std::filesystem::copy_file(folder / "source.dds", folder / "upper.DDS");
    resource_factory& factory = d.device->resource_factory();
    EXPECT_NO_THROW(factory.load_texture(at("source.dds"), 0, false));
    // The imaging component does not read DDS files.
    EXPECT_ANY_THROW(factory.load_texture(at("upper.DDS"), 0, false));
    EXPECT_THROW(factory.load_texture(at("missing.png"), 0, false), zel::exceptions::contextual_exception);
}

}  // namespace
