// How the archive writer meets a failing disk: the archive appears under its
// name only when complete, and the failure is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/stream_contents.hpp"
#include "platform/wic/tests/scoped_file_size_limit.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

std::string disk_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

zel::archive_writer four_entries() {
    zel::archive_writer writer;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        writer.add(name, std::string(4000, name[0]), zel::archive_writer::compression::none);
    return writer;
}

// An archive of one entry, as an earlier run left it.
void write_earlier_archive(const std::filesystem::path& file) {
    zel::archive_writer earlier;
    earlier.add("old.txt", "the archive of the last good run");
    earlier.write(file.string());
}

TEST(ArchiveWriter, AFailedWriteKeepsTheEarlierArchiveAndLeavesNoTemporaryFiles) {
    zel::testing::temp_folder dir;
    const auto archive_file = dir / "content.dat";
    write_earlier_archive(archive_file);
    const std::string before = disk_bytes(archive_file);

    {
        // Far less than the 16,000 bytes of entries: the disk is "full".
        const platform::wic::testing::scoped_file_size_limit limit(1000);
        EXPECT_THROW(four_entries().write(archive_file.string()), zel::native_file_error);
    }
    EXPECT_EQ(disk_bytes(archive_file), before);
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"content.dat"});

    {
        const platform::wic::testing::scoped_file_size_limit limit(1000);
        EXPECT_THROW(four_entries().write((dir / "fresh.dat").string()), zel::native_file_error);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.dat")) << "no cut archive appears";
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"content.dat"});
}

TEST(ArchiveWriter, ACompleteWriteReplacesTheArchiveAndMounts) {
    zel::testing::temp_folder dir;
    const auto archive_file = dir / "content.dat";
    write_earlier_archive(archive_file);
    four_entries().write(archive_file.string());
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"content.dat"});

    const zel::archive mounted(archive_file.string(), (dir / "data").string());
    EXPECT_EQ(mounted.entries().size(), 4u);
    zel::file_input_stream in((dir / "data" / "d.txt").string());
    const auto contents = zel::read_stream_contents(in);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size), std::string(4000, 'd'));
}

}  // namespace
