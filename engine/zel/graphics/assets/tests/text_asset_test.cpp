// Text and shader-source assets: which file a name reads, the built-in
// sources that never touch the disk, and reads that must be whole.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/graphics/assets/asset_path.hpp"
#include "engine/zel/graphics/assets/shader_asset.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/tests/loose_files.hpp"

namespace zel::graphics::assets {
namespace {

using testing::loader_fixture;

class ShaderAssets : public ::testing::Test, protected loader_fixture {};

TEST_F(ShaderAssets, RequestedNamesBecomeSourceFileNames) {
    const struct {
        const char* requested;
        bool hlsl;
        const char* file;
    } table[] = {
        {"x.hlsl.old", true, "x.hlsl.old"},
        {"x.shader", true, "x.hlsl"},
        {"x", false, "x.glsl"},
        {"x", true, "x.hlsl"},
        {"x.glsl.txt", false, "x.glsl.txt"},
        {"x.hlsl", false, "x.glsl"},
        {"shaders/light/a.zelasset", true, "shaders/light/a.hlsl"},
        // A dot in a folder name is no extension: the file part keeps its name.
        {"data.old/x", true, "data.old/x.hlsl"},
        {"data.old/x.shader", true, "data.old/x.hlsl"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.requested);
        content.write(row.file, std::string("source of ") + row.file);
        const zel::testing::log_capture log;
        const auto asset = get_shader_asset(row.requested, loader, row.hlsl);
        EXPECT_EQ(asset->path(), content.path_of(row.file));
        EXPECT_EQ(asset->text(), std::string("source of ") + row.file);
        ASSERT_FALSE(log.messages().empty());
        EXPECT_EQ(log.messages().front(), row.requested);
    }
}

TEST_F(ShaderAssets, SourceFilesTakeTheLanguagesExtension) {
    const struct {
        const char* asset_path;
        bool hlsl;
        const char* file;
        const char* key;
    } table[] = {
        {"/c/shaders/light/a.zelasset", true, "/c/shaders/light/a.hlsl", "shaders/light/a.hlsl"},
        {"/c/shaders/light/a.zelasset", false, "/c/shaders/light/a.glsl", "shaders/light/a.glsl"},
        {"/c/data.old/shaders/x", true, "/c/data.old/shaders/x.hlsl", "shaders/x.hlsl"},
        {"/c/shaders/a/shaders/b.zelasset", true, "/c/shaders/a/shaders/b.hlsl", "shaders/a/shaders/b.hlsl"},
        {"/c/common/x.zelasset", true, "/c/common/x.hlsl", "/c/common/x.hlsl"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.asset_path);
        EXPECT_EQ(shader_source_file(row.asset_path, row.hlsl), row.file);
        EXPECT_EQ(builtin_shader_key(row.file), row.key);
    }
}

// With loose files off, any attempt to open a loose file fails, so a
// built-in key that still loads proves no file was opened, even though one
// of that name exists.
TEST_F(ShaderAssets, BuiltInKeysNeverOpenAFile) {
    ASSERT_EQ(builtin_shader_sources.size(), 4u);
    for (const auto& [key, text] : builtin_shader_sources) {
        SCOPED_TRACE(key);
        content.write(key, "on disk");
        const std::string name = without_extension(key) + ".zelasset";
        const zel::testing::scoped_loose_files off(false);
        const auto asset = loader.load<shader_asset>(name, true);
        EXPECT_EQ(asset->text(), text);
        EXPECT_EQ(asset->path(), content.path_of(name));
    }
    // Control: the same name asked for in GLSL is not built in, so it needs
    // its file, which cannot be opened while loose files are off.
    content.write("shaders/post_processing/taa.glsl", "glsl on disk");
    asset_loader glsl_loader(symbols, content.root().string());
    const zel::testing::scoped_loose_files off(false);
    EXPECT_ANY_THROW(glsl_loader.load<shader_asset>("shaders/post_processing/taa.zelasset", false));
}

TEST_F(ShaderAssets, TheFirstShadersFolderGivesTheKey) {
    // Keyed on the last "/shaders/" this would be the built-in taa source.
    const std::string name = "shaders/old/shaders/post_processing/taa.zelasset";
    content.write("shaders/old/shaders/post_processing/taa.hlsl", "an older copy");
    EXPECT_EQ(loader.load<shader_asset>(name, true)->text(), "an older copy");
}

TEST_F(ShaderAssets, ACollectionIsKeyedByNameAlone) {
    content.write("shaders/a.hlsl", "hlsl");
    content.write("shaders/a.glsl", "glsl");
    const auto hlsl = loader.load<shader_asset>("shaders/a.zelasset", true);
    EXPECT_EQ(loader.load<shader_asset>("shaders/a.zelasset", false), hlsl);
    EXPECT_EQ(hlsl->text(), "hlsl");
}

class StringAssets : public ::testing::Test, protected loader_fixture {};

// A source cut short must not be compiled as if it were whole: an archive
// whose end was lost yields fewer bytes than its index promises.
TEST_F(StringAssets, AShortReadFails) {
    const std::string text(300, 'x');
    zel::archive_writer writer;
    writer.add("texts/long.txt", text, zel::archive_writer::compression::none);
    const std::filesystem::path archive_file = content.root() / "data0001.dat";
    writer.write(archive_file.string());
    const zel::archive mounted(archive_file.string(), content.root().string());
    EXPECT_EQ(loader.load<string_asset>("texts/long.txt")->text(), text);

    std::filesystem::resize_file(archive_file, std::filesystem::file_size(archive_file) - 100);
    try {
        loader.load<string_asset>("texts/long.txt");
        FAIL() << "a short read must not give a truncated text";
    } catch (const zel::eof_reached& error) {
        EXPECT_EQ(error.message(), "Unexpected end-of-file: failed to read 300 bytes");
        EXPECT_EQ(error.contexts().back()->describe(),
                  "Creating asset \"class zel::graphics::assets::string_asset\"");
    }
}

TEST_F(StringAssets, TextsFeedTheLoadedDataDigest) {
    const zel::loaded_data_digest::state saved = zel::loaded_data_digest::save();
    zel::loaded_data_digest::reset();
    zel::loaded_data_digest::enable(true);
    content.write("short.txt", "tiny");
    content.write("long.txt", std::string(200, 'y'));

    const std::uint64_t before = zel::loaded_data_digest::value();
    loader.load<string_asset>("short.txt");
    EXPECT_EQ(zel::loaded_data_digest::value(), before);
    loader.load<string_asset>("long.txt");
    EXPECT_NE(zel::loaded_data_digest::value(), before);
    zel::loaded_data_digest::restore(saved);
}

TEST(WithoutExtension, LooksForTheDotInTheLastElementOnly) {
    const struct {
        const char* path;
        const char* expected;
    } table[] = {
        {"x.shader", "x"},           {"x", "x"},
        {"a/b.c/x", "a/b.c/x"},      {"a/b.c/x.hlsl", "a/b.c/x"},
        {"a\\b.c\\x", "a\\b.c\\x"},  {"../common/x", "../common/x"},
        {"x.hlsl.old", "x.hlsl"},    {"a/.hidden", "a/"},
        {"", ""},
    };
    for (const auto& row : table) EXPECT_EQ(without_extension(row.path), row.expected) << row.path;
}

}  // namespace
}  // namespace zel::graphics::assets
