#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "sdk/vq_std/archive.hpp"
#include "sdk/vq_std/file_input_stream.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"

namespace {

using namespace vq_std::testing;
namespace fs = std::filesystem;

// Contents with every byte value, so a missing or doubled unscramble shows.
std::string all_bytes(std::size_t length, int seed) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return text;
}

struct version_case {
    const char* label;
    std::uint32_t version;
    bool compress;
    bool scrambled;
};

class archive_versions : public ::testing::TestWithParam<version_case> {};

TEST_P(archive_versions, mount_and_serve_every_entry) {
    const auto& c = GetParam();
    temp_folder temp;
    const std::string first = all_bytes(3000, 1);
    const std::string second = "shader text\n";
    archive_builder builder(c.version);
    builder.add("shaders\\common.hlsl", second, c.compress).add("data/bytes.bin", first, c.compress).add("empty", "");
    const vq_std::archive mounted(builder.write(temp / "content.arc"), temp.path() / "root");
    scoped_loose_files loose(false);

    EXPECT_EQ(vq_std::read_file_to_string(temp.path() / "root/shaders/common.hlsl"), second);
    const auto buffer = vq_std::read_file_to_buffer(temp.path() / "root/data/bytes.bin");
    ASSERT_EQ(buffer.size, first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), buffer.data.get(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_EQ(vq_std::read_file_to_string(temp.path() / "root/empty"), "");

    vq_std::file_input_stream stream(temp.path() / "root/data/bytes.bin");
    std::string part(100, '\0');
    ASSERT_EQ(stream.read(part.data(), 100), 100u);
    EXPECT_EQ(part, first.substr(0, 100));

    // The loading info points at the stored bytes, as a loader reading them
    // itself needs.
    vq_std::file_loading_info info;
    ASSERT_TRUE(vq_std::get_file_loading_info(temp.path() / "root/data/bytes.bin", info));
    EXPECT_EQ(info.file, temp / "content.arc");
    EXPECT_EQ(info.path, temp.path() / "root/data/bytes.bin");
    EXPECT_EQ(info.size, first.size());
    EXPECT_EQ(info.scrambled, c.scrambled);
    const std::string stored = builder.stored_bytes(builder.entries[1]);
    EXPECT_EQ(info.compressed_size, c.compress ? stored.size() : 0u);
    EXPECT_EQ(read_raw(temp / "content.arc").substr(info.offset, stored.size()), stored);
}

INSTANTIATE_TEST_SUITE_P(every_version, archive_versions,
                         ::testing::Values(version_case{"v42", 42, false, true},
                                           version_case{"v43_zlib", 43, true, true},
                                           version_case{"v43_plain", 43, false, true},
                                           version_case{"v84", 84, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(archive, plain_entries_of_version_43_do_not_overlap_the_next_one) {
    temp_folder temp;
    archive_builder builder(43);
    builder.add("a.txt", "plain first").add("b.txt", "compressed second", true).add("c.txt", "plain third");
    const vq_std::archive mounted(builder.write(temp / "mixed.arc"), temp.path());
    EXPECT_EQ(vq_std::read_file_to_string(temp / "a.txt"), "plain first");
    EXPECT_EQ(vq_std::read_file_to_string(temp / "b.txt"), "compressed second");
    EXPECT_EQ(vq_std::read_file_to_string(temp / "c.txt"), "plain third");
}

TEST(archive, newest_mount_serves_and_unmounting_uncovers_the_older) {
    temp_folder temp;
    archive_builder old_one(42), new_one(84);
    old_one.add("config.txt", "old").add("only_old.txt", "still here");
    new_one.add("config.txt", "new");
    const vq_std::archive older(old_one.write(temp / "old.arc"), temp.path());
    {
        const vq_std::archive newer(new_one.write(temp / "new.arc"), temp.path());
        EXPECT_EQ(vq_std::read_file_to_string(temp / "config.txt"), "new");
        EXPECT_EQ(vq_std::read_file_to_string(temp / "only_old.txt"), "still here");
        EXPECT_EQ(vq_std::mounted_archives.back(), &newer);
    }
    EXPECT_EQ(vq_std::read_file_to_string(temp / "config.txt"), "old");
    EXPECT_EQ(vq_std::mounted_archives.back(), &older);
}

TEST(archive, lookups_fold_letter_case_and_separators) {
    temp_folder temp;
    archive_builder builder(42);
    builder.add("Textures\\\\Sky//Clouds.DDS", "clouds");
    const vq_std::archive mounted(builder.write(temp / "a.arc"), temp.path() / "Content");
    scoped_loose_files loose(false);

    const std::string base = temp.path().string();
    const std::string asked[] = {
        base + "/content/textures/sky/clouds.dds",
        base + "/CONTENT/TEXTURES/SKY/CLOUDS.DDS",
        base + "\\Content\\Textures\\Sky\\Clouds.dds",
        base + "//content///textures\\\\sky/clouds.dds",
        base + "/content/other/../textures/./sky/clouds.dds",
    };
    for (const std::string& path : asked) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(vq_std::file_exists(path));
        EXPECT_EQ(vq_std::read_file_to_string(path), "clouds");
    }
    EXPECT_NE(mounted.find(base + "/CONTENT/textures/SKY/clouds.dds"), nullptr);
    EXPECT_EQ(mounted.find(base + "/content/textures/clouds.dds"), nullptr);
}

TEST(archive, mount_folder_with_a_trailing_dot_or_separator_gives_the_same_keys) {
    temp_folder temp;
    archive_builder builder(84);
    builder.add("file.txt", "x");
    const fs::path file = builder.write(temp / "a.arc");
    for (const std::string& folder : {temp.path().string() + "/.", temp.path().string() + "/", temp.path().string()}) {
        SCOPED_TRACE(folder);
        const vq_std::archive mounted(file, folder);
        ASSERT_EQ(mounted.entries().size(), 1u);
        EXPECT_EQ(mounted.entries().begin()->first, vq_std::archive_key_text((temp / "file.txt").string()));
    }
}

TEST(archive, first_of_two_entries_with_one_key_is_served) {
    temp_folder temp;
    archive_builder builder(42);
    builder.add("dup.txt", "first").add("DUP.TXT", "second").add("after.txt", "after");
    const vq_std::archive mounted(builder.write(temp / "a.arc"), temp.path());
    EXPECT_EQ(mounted.entries().size(), 2u);
    EXPECT_EQ(vq_std::read_file_to_string(temp / "dup.txt"), "first");
    EXPECT_EQ(vq_std::read_file_to_string(temp / "after.txt"), "after");
}

TEST(archive, empty_archive_mounts_and_holds_nothing) {
    temp_folder temp;
    const vq_std::archive mounted(archive_builder(43).write(temp / "empty.arc"), temp.path());
    EXPECT_TRUE(mounted.entries().empty());
    EXPECT_EQ(vq_std::mounted_archives.back(), &mounted);
}

TEST(archive, entry_names_stay_below_the_mount_folder) {
    temp_folder temp;
    archive_builder builder(84);
    builder.add("/abs/name.txt", "inside").add("\\\\server\\x.txt", "also inside");
    const vq_std::archive mounted(builder.write(temp / "a.arc"), temp.path() / "mount");
    EXPECT_EQ(vq_std::read_file_to_string(temp.path() / "mount/abs/name.txt"), "inside");
    EXPECT_EQ(vq_std::read_file_to_string(temp.path() / "mount/server/x.txt"), "also inside");
    EXPECT_EQ(mounted.find("/abs/name.txt"), nullptr);
}

TEST(archive, header_failures_have_their_texts_and_leave_nothing_mounted) {
    temp_folder temp;
    archive_builder wrong_magic(42);
    wrong_magic.magic = 0x12345678;
    archive_builder wrong_version(41);
    archive_builder mesh_only_version(84);
    archive_builder truncated(42);
    truncated.add("a.txt", "a");
    std::string cut = truncated.bytes();
    cut.resize(10);  // ends inside the first entry's directory record
    write_file(temp / "cut.arc", cut);
    write_file(temp / "tiny.arc", "CR");

    struct failure_case {
        fs::path file;
        std::string message;
    };
    const failure_case cases[] = {
        {wrong_magic.write(temp / "magic.arc"), "Not an archive file"},
        {wrong_version.write(temp / "version.arc"), "Incorrect archive file version (41)"},
        {temp / "cut.arc", "EOF reached"},
        {temp / "tiny.arc", "EOF reached"},
        {temp / "missing.arc", "Failed to open file " + (temp / "missing.arc").string()},
    };
    const std::size_t mounted_before = vq_std::mounted_archives.size();
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(error_of([&] { vq_std::archive a(file, temp.path()); }), message);
        EXPECT_EQ(vq_std::mounted_archives.size(), mounted_before);
    }
    EXPECT_EQ(error_of([&] { vq_std::archive a(mesh_only_version.write(temp / "v84.arc"), temp.path()); }), "");
}

// A forged directory must be refused before it sizes any allocation or read.
TEST(archive, forged_directories_are_refused) {
    temp_folder temp;
    struct forged_case {
        const char* label;
        archive_builder builder;
        std::string message_start;
    };
    auto make = [](std::uint32_t version, auto&& change) {
        archive_builder b(version);
        b.add("a.txt", std::string(64, 'a'), version == 43).add("b.txt", "bbbb", version == 43);
        change(b);
        return b;
    };
    const std::string corrupt = "Corrupt archive directory in ";
    std::vector<forged_case> cases;
    cases.push_back({"huge_name_length", make(42, [](auto& b) { b.entries[0].name_length = 0xFFFFFFFFull; }),
                     "EOF reached"});
    cases.push_back({"name_length_past_end", make(84, [](auto& b) { b.entries[1].name_length = 5000; }),
                     "EOF reached"});
    cases.push_back({"size_past_end", make(42, [](auto& b) { b.entries[1].size = 0x7FFFFFFF; }), corrupt});
    cases.push_back({"compressed_size_past_end",
                     make(43, [](auto& b) { b.entries[0].compressed_size = 0xFFFFFFF0u; }), corrupt});
    cases.push_back({"inflated_size_beyond_zlib_ratio",
                     make(43, [](auto& b) { b.entries[1].size = 0xFFFFFFFFu; }), corrupt});
    cases.push_back({"huge_entry_count", make(84,
                                              [](auto& b) {
                                                  b.entries.clear();
                                                  b.count = 0xFFFFFFFFull;
                                              }),
                     "EOF reached"});

    for (auto& [label, builder, message_start] : cases) {
        SCOPED_TRACE(label);
        const fs::path file = builder.write(temp / (std::string(label) + ".arc"));
        const std::string message = error_of([&] { vq_std::archive a(file, temp.path()); });
        EXPECT_EQ(message.substr(0, message_start.size()), message_start) << message;
    }

    // Six LEB128 bytes for the entry count: more than any 32-bit count needs.
    std::string header;
    put_u32(header, vq_std::archive_magic);
    put_u32(header, 42);
    header += std::string(5, '\x80') + '\x01';
    write_file(temp / "leb.arc", scrambled(header));
    const std::string message = error_of([&] { vq_std::archive a(temp / "leb.arc", temp.path()); });
    EXPECT_EQ(message, corrupt + (temp / "leb.arc").string());
}

TEST(archive, broken_zlib_entries_fail_when_opened_with_zlibs_code) {
    temp_folder temp;
    const std::string contents(4000, 'z');
    archive_builder builder(43);
    builder.add("truncated.bin", contents, true).add("garbage.bin", contents, true).add("short.bin", contents, true);
    const std::string full = builder.stored_bytes(builder.entries[0]);
    builder.entries[0].stored = full.substr(0, full.size() / 2);
    builder.entries[0].compressed_size = static_cast<std::uint32_t>(full.size() / 2);
    builder.entries[1].stored = std::string(full.size(), '\x55');
    builder.entries[1].compressed_size = static_cast<std::uint32_t>(full.size());
    // Declares more bytes than the stream inflates to.
    builder.entries[2].size = static_cast<std::uint32_t>(contents.size() + 10);
    const vq_std::archive mounted(builder.write(temp / "z.arc"), temp.path());

    EXPECT_EQ(error_of([&] { vq_std::file_input_stream f(temp / "truncated.bin"); }),
              "decompression failed, error code: -5");
    EXPECT_EQ(error_of([&] { vq_std::file_input_stream f(temp / "garbage.bin"); }),
              "decompression failed, error code: -3");
    EXPECT_EQ(error_of([&] { vq_std::file_input_stream f(temp / "short.bin"); }),
              "decompression failed, error code: -3");
}

}  // namespace
