// End to end over the content file system: a generated archive holds a DDS
// texture, a PNG texture and the HUD font metrics; they load into committed
// and heap-placed textures, save back as files that reload to the same
// pixels, and the standard states and the font come up beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/graphics/texture_font.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx::testing;

constexpr std::size_t pixel_bytes = 4 * 4 * 4;

std::string font_metrics() {
    std::string bytes;
    auto word = [&](auto value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    word(std::uint32_t{0});
    word(12.0f);
    word(4.0f);
    word(std::int32_t{2});
    for (std::int32_t code : {'A', 'B'}) {
        word(code);
        for (float v : {0.0f, 0.0f, 0.5f, 0.5f, 8.0f, 1.0f, static_cast<float>(code - 'A' + 2)}) word(v);
    }
    return bytes;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pixels_of_saved_dds(const std::filesystem::path& path) {
    const std::string bytes = read_file(path);
    return bytes.size() < pixel_bytes ? std::string() : bytes.substr(bytes.size() - pixel_bytes);
}

TEST(gfx_smoke, archive_textures_states_and_font) {
    zel::testing::temp_folder folder;
    pipeline_device d({});
    resource_factory& factory = d.device->resource_factory();

    std::string pixels;
    for (std::size_t i = 0; i < pixel_bytes; ++i) pixels.push_back(static_cast<char>(i * 3 + 7));
    // The PNG in the archive is made by the engine itself from the DDS.
    std::ofstream(folder / "staging.dds", std::ios::binary) << rgba_dds_bytes(pixels);
    {
        auto staging = factory.load_texture((folder / "staging.dds").string(), 0, false);
        factory.save_texture(*staging, 192, image_file_png, (folder / "staging.png").string());
    }

    zel::archive_writer writer;
    writer.add("textures/checker.dds", rgba_dds_bytes(pixels));
    writer.add("textures/checker.png", read_file(folder / "staging.png"));
    writer.add("fonts/hud.metrics", font_metrics());
    writer.write((folder / "data0001_dx.dat").string());
    std::filesystem::remove(folder / "staging.png");
    const std::filesystem::path content = folder / "content";
    zel::archive mounted((folder / "data0001_dx.dat").string(), content.string());

    auto committed = factory.load_texture((content / "textures/checker.dds").string(), 0, false);
    auto placed = factory.load_texture((content / "textures/checker.png").string(), 0, true);
    EXPECT_EQ(committed->description().width, 4);
    EXPECT_EQ(placed->description().height, 4);

    // Saved back, each reloads to the pixels it came from.
    factory.save_texture(*committed, 192, image_file_png, (folder / "from_dds.png").string());
    factory.save_texture(*placed, 192, image_file_dds, (folder / "from_png.dds").string());
    EXPECT_EQ(pixels_of_saved_dds(folder / "from_png.dds"), pixels);
    auto reloaded = factory.load_texture((folder / "from_dds.png").string(), 0, false);
    factory.save_texture(*reloaded, 192, image_file_dds, (folder / "reloaded.dds").string());
    EXPECT_EQ(pixels_of_saved_dds(folder / "reloaded.dds"), pixels);

    const dx::standard_states* states = factory.standard_states();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->sampler_table().count(), dx::standard_states::sampler_count);
    EXPECT_NE(states->basic_root_signature()->native_object(), nullptr);

    texture_font font;
    EXPECT_TRUE(font.load_metrics((content / "fonts/hud.metrics").string()));
    font.set_texture(placed, *d.device);
    EXPECT_EQ(font.line_height(), 16.0f);
    ASSERT_NE(font.glyph('B'), nullptr);
    EXPECT_EQ(font.glyph('B')->advance, 3.0f);
    EXPECT_EQ(font.glyph('C'), nullptr);
}

}  // namespace
