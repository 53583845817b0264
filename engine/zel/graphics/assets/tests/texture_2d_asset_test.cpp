// Texture assets from their descriptions, loaded on the stand-in device:
// which file and format a description picks, when the per-test mip
// reduction applies, and tiled cube maps with their tile mappings.
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/zel/dx/dds_file_writer.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/wic/container_encoders.hpp"

namespace zel::graphics::assets {
namespace {

// An RGBA8 DDS file of `mips` levels from width x height down.
std::string rgba_dds(std::uint32_t width, std::uint32_t height, std::uint32_t mips) {
    std::vector<std::vector<std::uint8_t>> levels;
    std::vector<dx::texture_image> images;
    for (std::uint32_t m = 0; m < mips; ++m) {
        const std::uint32_t w = std::max(width >> m, 1u), h = std::max(height >> m, 1u);
        levels.emplace_back(std::size_t{w} * h * 4, static_cast<std::uint8_t>(m + 1));
    }
    for (std::uint32_t m = 0; m < mips; ++m) {
        const std::uint32_t w = std::max(width >> m, 1u), h = std::max(height >> m, 1u);
        images.push_back({w, h, std::uint64_t{w} * 4, h, levels[m].data()});
    }
    const auto bytes = dx::dds_file_bytes({width, height, 1, mips, DXGI_FORMAT_R8G8B8A8_UNORM}, images);
    return std::string(bytes.begin(), bytes.end());
}

std::string rgba_png(std::uint32_t width, std::uint32_t height) {
    ::platform::wic::packed_image image{width, height, 4, std::vector<BYTE>(std::size_t{width} * height * 4, 200)};
    std::vector<BYTE> file;
    EXPECT_EQ(::platform::wic::encode_png(image, false, file), S_OK);
    return std::string(file.begin(), file.end());
}

std::size_t traced(const std::vector<std::string>& trace, const std::string& call) {
    return static_cast<std::size_t>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return line.rfind(call, 0) == 0;
    }));
}

class TextureAsset : public ::testing::Test {
protected:
    TextureAsset() {
        services.add(&files.loader);
        services.add<graphics::device>(gpu.device.get());
        content().write("img/big.dds", rgba_dds(256, 256, 9));
        content().write("img/small.dds", rgba_dds(64, 256, 1));
        content().write("img/photo.png", rgba_png(8, 4));
        // A PNG under a capitalised DDS extension: only the imaging
        // component reads it.
        content().write("img/photo.DDS", rgba_png(8, 4));
    }

    const testing::content_folder& content() const { return files.content; }
    void describe(const std::string& name, const std::string& block) {
        content().write(name, "texture {\n" + block + "}\n");
    }
    // The texture of a description, through the fetcher as builders ask.
    std::shared_ptr<texture_2d_asset> fetch(const std::string& name) {
        texture_2d_asset_loader textures(files.loader.options().parameters(), services);
        return textures.texture(name);
    }
    // A description that loads `file` with the given further lines.
    std::shared_ptr<texture_2d_asset> fetch_file(const std::string& file, const std::string& lines = "") {
        describe("tex/t.tex", "defer_conversion true\nsource_file_path \"../img/" + file + "\"\n" + lines);
        return fetch("tex/t.tex");
    }

    dx::testing::device_fixture gpu{1};
    testing::loader_fixture files;
    zel::globals services;
};

TEST_F(TextureAsset, MalformedDescriptionsNameTheTextAndItsLine) {
    describe("tex/a.tex", "defer_conversion True\nsource_file_path \"../img/photo.png\"\n");
    try {
        fetch("tex/a.tex");
        FAIL() << "a capitalised boolean should be refused";
    } catch (const exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "Invalid boolean value \"True\"");
        const auto* at = dynamic_cast<const exceptions::text_file_position_context*>(e.contexts().front().get());
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->line(), 2u);
        EXPECT_EQ(e.contexts().back()->describe(), "Creating asset \"class zel::graphics::assets::texture_2d_asset\"");
    }

    describe("tex/none.tex", "defer_conversion false\n");
    try {
        fetch("tex/none.tex");
        FAIL() << "a description without targets should be refused";
    } catch (const graphics_error& e) {
        // A failed check: the message is its first context, the check the second.
        EXPECT_EQ(e.contexts().at(0)->describe(), "No supported texture format for " + content().path_of("tex/none.tex"));
        const std::string check = e.contexts().at(1)->describe();
        EXPECT_EQ(check.rfind("File: engine/zel/graphics/assets/texture_2d_asset\nLine: 121\nFunction: ", 0), 0u)
            << check;
        EXPECT_NE(check.find("load_texture"), std::string::npos) << check;
        EXPECT_EQ(check.substr(check.size() - 15), "\n\nExpression: -");
    }
}

TEST_F(TextureAsset, TheFirstTargetTheDeviceKnowsIsLoadedAndNoneAfterIt) {
    // The first two files do not exist, and the last target lacks its keys:
    // none of them may be read.
    describe("tex/t.tex",
             "texture_target {\n format \"NOT_A_FORMAT\"\n target_file_path \"../img/missing1.dds\"\n}\n"
             "texture_target {\n format \"UNKNOWN\"\n target_file_path \"../img/missing2.dds\"\n}\n"
             "texture_target {\n format \"BC7_UNORM\"\n target_file_path \"../img/small.dds\"\n}\n"
             "texture_target {\n}\n");
    const auto asset = fetch("tex/t.tex");
    EXPECT_EQ(asset->texture()->description().width, 64);
    EXPECT_EQ(asset->parameters(), files.loader.options().parameters());
    EXPECT_EQ(texture_file_path(content().path_of("tex/t.tex"), content().root().string(), L"../img/small.dds"),
              boost::filesystem::path(content().path_of("tex")) / "../img/small.dds");
}

TEST_F(TextureAsset, OnlyLowerCaseDdsFilesReadTheTestsMipKey) {
    struct mip_case {
        const char* file;
        const char* key_value;
        std::int32_t width;  // 0: the key's malformed value is refused
    };
    const mip_case cases[] = {
        {"photo.png", "x", 8},  // never read, even malformed
        {"photo.DDS", "x", 8},
        {"big.dds", "2", 64},
        {"big.dds", "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key_value);
        const std::string lines = std::string("demo_high_mipmap_lod ") + c.key_value + "\n";
        if (c.width == 0) {
            EXPECT_THROW(fetch_file(c.file, lines), exceptions::any_error);
            continue;
        }
        const auto asset = fetch_file(c.file, lines);
        EXPECT_EQ(asset->texture()->description().width, c.width);
    }
    // Another test's key is not this test's.
    files.loader.options().test_id_source()->set_value("demo_low");
    EXPECT_EQ(fetch_file("big.dds", "demo_high_mipmap_lod 2\n")->texture()->description().width, 256);
    EXPECT_EQ(fetch_file("big.dds", "demo_low_mipmap_lod 1\n")->texture()->description().width, 128);
}

TEST_F(TextureAsset, TilingBelowOneIsAnOrdinaryTexture) {
    for (const char* tiling : {"0", "-1"}) {
        ::platform::d3d12::scoped_call_trace trace;
        const auto asset = fetch_file("big.dds", std::string("cube_face_tiling ") + tiling + "\n");
        const texture_desc& d = asset->texture()->description();
        EXPECT_EQ(d.width, 256);
        EXPECT_LE(d.array_size, 1);
        EXPECT_FALSE(d.cube);
        EXPECT_EQ(d.mip_levels, 9);
        EXPECT_EQ(traced(::platform::d3d12::call_trace(), "ID3D12Device::CreateReservedResource"), 0u);
    }
}

TEST_F(TextureAsset, ATiledCubeRepeatsTheImageOnEveryFaceWithoutMemoryOfItsOwn) {
    ::platform::d3d12::scoped_call_trace trace;
    const auto asset = fetch_file("big.dds", "cube_face_tiling 4\n");
    const texture_desc& d = asset->texture()->description();
    EXPECT_EQ(d.width, 1024);
    EXPECT_EQ(d.height, 1024);
    EXPECT_EQ(d.array_size, 6);
    EXPECT_TRUE(d.cube);
    // 256 and 128 reach a 128x128 tile; 64 does not.
    EXPECT_EQ(d.mip_levels, 2);
    const auto lines = ::platform::d3d12::call_trace();
    EXPECT_EQ(traced(lines, "ID3D12Device::CreateReservedResource"), 1u);
    const auto mapping = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("UpdateTileMappings") != std::string::npos;
    });
    ASSERT_NE(mapping, lines.end());
    // Six faces, two levels, 4 x 4 regions each.
    EXPECT_NE(mapping->find(" 192 regions"), std::string::npos) << *mapping;
}

TEST_F(TextureAsset, TiledCubesRefuseImagesBelowOneTileAndFacesAboveTheLargestSide) {
    struct refusal {
        const char* file;
        const char* tiling;
        std::string message;
        bool image_loaded;
    };
    const refusal cases[] = {
        {"small.dds", "2", "too small, the minimum size for the given format is 128x128", true},
        {"big.dds", "65", "would be 16640x16640, more than the largest texture side 16384", true},
        {"big.dds", "2000000000", "tiling 2000000000 exceeds the largest texture side 16384", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiling);
        ::platform::d3d12::scoped_call_trace trace;
        try {
            fetch_file(c.file, std::string("cube_face_tiling ") + c.tiling + "\n");
            ADD_FAILURE() << "the tiling should be refused";
        } catch (const graphics_error& e) {
            EXPECT_EQ(e.message(), "Tiled cubemap " + content().path_of("tex/t.tex") + " " + c.message);
        }
        const auto lines = ::platform::d3d12::call_trace();
        EXPECT_EQ(traced(lines, "ID3D12Device::CreateReservedResource"), 0u);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("UpdateTileMappings") != std::string::npos; }),
                  0);
        EXPECT_EQ(traced(lines, "ID3D12Device::CreateHeap") > 0, c.image_loaded);
    }
}

TEST_F(TextureAsset, ImagesLoadAsTheyAre) {
    const texture_2d_asset image(content().path_of("img/big.dds"), *gpu.device);
    EXPECT_EQ(image.texture()->description().mip_levels, 9);
    EXPECT_EQ(image.parameters(), nullptr);
}

}  // namespace
}  // namespace zel::graphics::assets
