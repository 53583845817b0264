// The bokeh atlas from files the tests write: the description's folder
// resolves the three files, the bounds lists hold the stored words, and a
// bounds file's count is checked against its bytes.
#include "engine/zel/graphics/assets/bokeh_texture_asset.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/zel/dx/dds_file_writer.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/io_exception.hpp"

namespace zel::graphics::assets {
namespace {

std::string atlas_dds(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4, 7);
    const std::vector<dx::texture_image> images{{width, height, std::uint64_t{width} * 4, height, pixels.data()}};
    const auto bytes = dx::dds_file_bytes({width, height, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM}, images);
    return std::string(bytes.begin(), bytes.end());
}

// An int32 count, then the given words as stored.
std::string bounds(std::int32_t count, const std::vector<std::uint32_t>& words) {
    std::string out(4 + words.size() * 4, '\0');
    std::memcpy(out.data(), &count, 4);
    if (!words.empty()) std::memcpy(out.data() + 4, words.data(), words.size() * 4);
    return out;
}

std::vector<std::uint32_t> sequence(std::uint32_t n) {
    std::vector<std::uint32_t> words(n);
    for (std::uint32_t i = 0; i < n; ++i) words[i] = 0x01020300u + i;
    return words;
}

class BokehTextureAsset : public ::testing::Test {
protected:
    BokehTextureAsset() {
        content().write("images/common/bokeh.dds", atlas_dds(32, 16));
        content().write("images/common/pixels.bin", bounds(2, sequence(10)));
        content().write("images/common/texels.bin", bounds(0, {}));
        describe("bokeh.dds", "pixels.bin", "texels.bin");
    }
    const testing::content_folder& content() const { return files.content; }
    void describe(const std::string& target, const std::string& pixels, const std::string& texels,
                  const std::string& block = "bokeh_texture") {
        content().write("images/common/bokeh.zelasset", block + " {\n  target_file_path \"" + target +
                                                             "\"\n  bokeh_bounds_in_pixels \"" + pixels +
                                                             "\"\n  bokeh_bounds_in_texture \"" + texels + "\"\n}\n");
    }
    std::wstring description(char separator = '/') const {
        std::string path = content().path_of("images/common/bokeh.zelasset");
        std::replace(path.begin() + static_cast<std::ptrdiff_t>(content().root().string().size()), path.end(), '/',
                     separator);
        return std::wstring(path.begin(), path.end());
    }
    resource_factory& factory() { return gpu.device->resource_factory(); }

    dx::testing::device_fixture gpu{1};
    testing::loader_fixture files;
};

TEST_F(BokehTextureAsset, LoadsTheAtlasAndBothBoundsListsBesideTheDescription) {
    for (char separator : {'/', '\\'}) {
        SCOPED_TRACE(separator);
        const bokeh_texture_asset asset(description(separator), factory());
        ASSERT_NE(asset.texture, nullptr);
        EXPECT_EQ(asset.texture->description().width, 32);
        EXPECT_EQ(asset.texture->description().height, 16);
        // Count 2 with 40 bytes of records: the first 32 are read.
        const auto words = sequence(8);
        ASSERT_EQ(asset.bounds_in_pixels.size(), 2u);
        EXPECT_EQ(std::memcmp(asset.bounds_in_pixels.data(), words.data(), 32), 0);
        EXPECT_TRUE(asset.bounds_in_texture.empty());
    }
}

TEST(BokehFilePath, JoinsTheDescriptionsFolderWithABackslashWhereNeeded) {
    const struct {
        const char* description;
        const char* value;
        const char* expected;
    } cases[] = {
        {"images/common/bokeh.zelasset", "bokeh.dds", "images/common\\bokeh.dds"},
        {"images\\common\\bokeh.zelasset", "bokeh.dds", "images\\common\\bokeh.dds"},
        {"bokeh.zelasset", "bokeh.dds", "bokeh.dds"},
        {"images/bokeh.zelasset", "/abs.dds", "images/abs.dds"},
        {"images//bokeh.zelasset", "a.dds", "images/a.dds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bokeh_file_path(c.description, c.value).string(), c.expected) << c.description << " " << c.value;
}

TEST_F(BokehTextureAsset, MissingKeysAndShortBoundsFilesFail) {
    describe("bokeh.dds", "pixels.bin", "texels.bin", "other_block");
    try {
        bokeh_texture_asset asset(description(), factory());
        ADD_FAILURE() << "no block";
    } catch (const exceptions::any_error& e) {
        EXPECT_NE(std::string(e.what()).find("Key \"bokeh_texture\" not found in this block"), std::string::npos)
            << e.what();
    }
    describe("bokeh.dds", "missing.bin", "texels.bin");
    EXPECT_ANY_THROW(bokeh_texture_asset(description(), factory()));
}

TEST(BokehBoundsFile, RefusesCountsItsBytesCannotHoldNamingTheFile) {
    testing::content_folder folder;
    const struct {
        std::int32_t count;
        std::uint32_t words;
        std::size_t records;  // or refused when the count is not covered
        bool refused;
    } cases[] = {
        {0, 0, 0, false},   {0, 6, 0, false},       {2, 10, 2, false},
        {3, 8, 0, true},    {-1, 4, 0, true},       {0x7FFFFFFF, 4, 0, true},
        {-0x7FFFFFFF - 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const auto path = folder.write("b.bin", bounds(c.count, sequence(c.words)));
        if (!c.refused) {
            EXPECT_EQ(read_bounds_file(path.string()).size(), c.records);
            continue;
        }
        try {
            read_bounds_file(path.string());
            ADD_FAILURE() << "accepted";
        } catch (const exceptions::any_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    // A file too short for its own count word.
    const auto empty = folder.write("e.bin", "ab");
    EXPECT_THROW(read_bounds_file(empty.string()), eof_reached);
}

TEST(ReadVector4Array, CopiesOrReversesEveryWordSeparately) {
    testing::content_folder folder;
    const std::vector<std::uint32_t> words{0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u,
                                           1u,          2u,          3u,          4u};
    const auto path = folder.write("v.bin", std::string(reinterpret_cast<const char*>(words.data()), 32));
    for (bool swap : {false, true}) {
        file_input_stream file(path.string());
        data_input_stream in(file, 0, swap);
        std::vector<vector4_words> out(2);
        read_vector4_array(in, out.data(), 0);
        EXPECT_EQ(file.position(), 0u);
        read_vector4_array(in, out.data(), 2);
        EXPECT_EQ(out[0][0], swap ? 0x44332211u : 0x11223344u);
        EXPECT_EQ(out[1][3], swap ? 0x04000000u : 4u);
    }
}

}  // namespace
}  // namespace zel::graphics::assets
