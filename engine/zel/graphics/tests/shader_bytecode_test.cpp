// The compiled-shader blob files: written under "<path>.blob", found through
// the content file system (archives first, then loose files).
#include "engine/zel/graphics/shader_bytecode.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/loose_files.hpp"
#include "platform/wic/tests/scoped_file_size_limit.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using zel::graphics::shader_bytecode;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(shader_bytecode, keeps_a_copy_of_the_bytes_and_the_path) {
    std::string bytes("\x01\x02\x00\x03", 4);
    const shader_bytecode code(bytes.data(), bytes.size(), "cache/ps_6_0/x");
    bytes[0] = 9;
    EXPECT_EQ(code.code, (std::vector<std::uint8_t>{1, 2, 0, 3}));
    EXPECT_EQ(code.name, "cache/ps_6_0/x");
}

TEST(shader_bytecode, save_creates_folders_replaces_the_file_and_leaves_no_temporary_files) {
    zel::testing::temp_folder temp;
    const std::string path = (temp / "a" / "b" / "shader_main_01234567").string();
    const std::string first("first version, longer than the second", 37);
    shader_bytecode(first.data(), first.size(), path).save();
    EXPECT_EQ(read_file(path + ".blob"), first);

    const std::string second("\x00\x01second", 8);
    shader_bytecode(second.data(), second.size(), path).save();
    EXPECT_EQ(read_file(path + ".blob"), second);

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp / "a" / "b")) {
        ++files;
        EXPECT_EQ(entry.path().filename().string(), "shader_main_01234567.blob");
    }
    EXPECT_EQ(files, 1);
}

// Whatever the bytes, the file holds them alone and gives them back; an
// empty value still names its key, which callers read as "not cached".
TEST(shader_bytecode, any_bytes_load_back_equal_under_their_key) {
    zel::testing::temp_folder temp;
    std::string mebibyte(1u << 20, '\0');
    for (std::size_t i = 0; i < mebibyte.size(); ++i) mebibyte[i] = static_cast<char>((i * 131u + i / 7u) & 0xff);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", std::string(1, '\0')},
        {"every byte value", [] {
             std::string all(256, '\0');
             for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
             return all;
         }()},
        {"one mebibyte", mebibyte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = (temp / "chain" / c.what / "ps_6_0" / "x_main_0123abcd").string();
        shader_bytecode(c.bytes.data(), c.bytes.size(), key).save();
        EXPECT_EQ(read_file(key + ".blob"), c.bytes);
        const shader_bytecode loaded = shader_bytecode::load(key);
        EXPECT_EQ(std::string(loaded.code.begin(), loaded.code.end()), c.bytes);
        EXPECT_EQ(loaded.name, key);
    }
}

// A bare key is a file in the working folder; no folder is made for it.
TEST(shader_bytecode, a_key_without_a_folder_writes_in_the_working_folder) {
    zel::testing::temp_folder temp;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    shader_bytecode("abc", 3, "bare_key").save();
    const shader_bytecode loaded = shader_bytecode::load("bare_key");
    std::filesystem::current_path(previous);

    EXPECT_EQ(read_file(temp / "bare_key.blob"), "abc");
    EXPECT_EQ(std::string(loaded.code.begin(), loaded.code.end()), "abc");
    EXPECT_EQ(loaded.name, "bare_key");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        ++entries;
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    }
    EXPECT_EQ(entries, 1);
}

TEST(shader_bytecode, a_moved_from_value_is_empty) {
    shader_bytecode source("abc", 3, "key");
    shader_bytecode target(std::move(source));
    EXPECT_TRUE(source.code.empty());
    EXPECT_TRUE(source.name.empty());
    source = std::move(target);
    EXPECT_EQ(source.name, "key");
    EXPECT_EQ(source.code.size(), 3u);
    EXPECT_TRUE(target.code.empty());
    EXPECT_TRUE(target.name.empty());
}

TEST(shader_bytecode, save_failures_propagate) {
    zel::testing::temp_folder temp;
    write_file(temp / "plain_file", "x");
    // A folder cannot be made below a file.
    const shader_bytecode code("abc", 3, (temp / "plain_file" / "shader").string());
    EXPECT_ANY_THROW(code.save());
}

TEST(shader_bytecode, a_save_that_meets_a_full_disk_fails_and_keeps_the_earlier_blob) {
    zel::testing::temp_folder temp;
    const std::string path = (temp / "shader_main_01234567").string();
    const std::string first("a blob of an earlier run");
    shader_bytecode(first.data(), first.size(), path).save();

    const std::string larger(10000, 'b');
    {
        const platform::wic::testing::scoped_file_size_limit limit(100);
        EXPECT_THROW(shader_bytecode(larger.data(), larger.size(), path).save(), zel::native_file_error);
    }
    EXPECT_EQ(read_file(path + ".blob"), first) << "a cut blob must not replace a whole one";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path())) ++files;
    EXPECT_EQ(files, 1) << "the temporary file is removed";
}

TEST(shader_bytecode, load_reads_loose_files_and_tells_missing_from_empty) {
    zel::testing::temp_folder temp;
    const std::string path = (temp / "x").string();

    const shader_bytecode missing = shader_bytecode::load(path);
    EXPECT_TRUE(missing.code.empty());
    EXPECT_TRUE(missing.name.empty());

    write_file(path + ".blob", "");
    const shader_bytecode empty = shader_bytecode::load(path.c_str());
    EXPECT_TRUE(empty.code.empty());
    EXPECT_EQ(empty.name, path);

    const std::string bytes("\x00\xff\x10 blob", 8);
    write_file(path + ".blob", bytes);
    const shader_bytecode loaded = shader_bytecode::load(path);
    EXPECT_EQ(std::string(loaded.code.begin(), loaded.code.end()), bytes);
    EXPECT_EQ(loaded.name, path);
}

TEST(shader_bytecode, load_prefers_a_mounted_archive_and_needs_loose_files_otherwise) {
    zel::testing::temp_folder temp;
    const auto data = temp / "data";
    std::filesystem::create_directories(data);
    write_file(data / "compiled_shaders" / "ps_6_0" / "archived.blob", "loose");
    write_file(data / "compiled_shaders" / "ps_6_0" / "loose_only.blob", "loose only");

    zel::archive_writer writer;
    writer.add("compiled_shaders/ps_6_0/archived.blob", "from the archive");
    writer.write((temp / "data0001_dx.dat").string());
    const zel::archive mounted((temp / "data0001_dx.dat").string(), data.string());

    const std::string archived = (data / "compiled_shaders" / "ps_6_0" / "archived").string();
    const std::string loose_only = (data / "compiled_shaders" / "ps_6_0" / "loose_only").string();
    const shader_bytecode from_archive = shader_bytecode::load(archived);
    EXPECT_EQ(std::string(from_archive.code.begin(), from_archive.code.end()), "from the archive");
    EXPECT_EQ(from_archive.name, archived);

    const zel::testing::scoped_loose_files off(false);
    EXPECT_EQ(shader_bytecode::load(archived).code.size(), 16u);
    EXPECT_TRUE(shader_bytecode::load(loose_only).code.empty());
    EXPECT_TRUE(shader_bytecode::load(loose_only).name.empty());
}

}  // namespace
