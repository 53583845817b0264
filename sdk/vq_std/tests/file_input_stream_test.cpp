#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sdk/vq_std/archive.hpp"
#include "sdk/vq_std/file_input_stream.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"

namespace {

using namespace vq_std::testing;
namespace fs = std::filesystem;

const std::string contents = "0123456789abcdefghijklmnopqrstuvwxyz";

// The same file served from disk, from a plain archive entry and from a
// compressed one; every stream operation must behave alike.
enum class source { loose, archived, compressed };

class file_sources : public ::testing::TestWithParam<source> {
protected:
    void SetUp() override {
        write_file(temp_ / "loose.txt", contents);
        archive_builder builder(43);
        // A leading entry, so the file's bytes do not start right after the directory.
        builder.add("first.bin", std::string(50, 'f')).add("plain.txt", contents).add("zipped.txt", contents, true);
        archive_ = std::make_unique<vq_std::archive>(builder.write(temp_ / "a.arc"), temp_.path() / "arc");
    }

    fs::path file() const {
        switch (GetParam()) {
            case source::loose: return temp_ / "loose.txt";
            case source::archived: return temp_.path() / "arc/plain.txt";
            case source::compressed: return temp_.path() / "arc/zipped.txt";
        }
        return {};
    }

    temp_folder temp_;
    scoped_loose_files loose_{true};
    std::unique_ptr<vq_std::archive> archive_;
};

std::string read_some(vq_std::input_stream& stream, std::uint64_t count) {
    std::string out(count, '\0');
    out.resize(stream.read(out.data(), count));
    return out;
}

TEST_P(file_sources, read_past_the_end_delivers_what_remains) {
    vq_std::file_input_stream stream(file());
    EXPECT_EQ(stream.size(), contents.size());
    EXPECT_EQ(read_some(stream, 10), contents.substr(0, 10));
    EXPECT_EQ(stream.position(), 10u);
    EXPECT_EQ(read_some(stream, 1000), contents.substr(10));
    EXPECT_EQ(stream.position(), stream.size());
    EXPECT_EQ(read_some(stream, 5), "");
}

TEST_P(file_sources, skip_then_read_delivers_the_following_bytes) {
    vq_std::file_input_stream stream(file());
    EXPECT_EQ(stream.skip(5), 5u);
    EXPECT_EQ(read_some(stream, 3), "567");
    EXPECT_EQ(stream.skip(1000), contents.size() - 8);
    EXPECT_EQ(stream.position(), contents.size());
    EXPECT_EQ(stream.skip(1), 0u);
}

TEST_P(file_sources, seek_to_the_end_is_allowed_and_past_it_is_not) {
    vq_std::file_input_stream stream(file());
    stream.seek(contents.size());
    EXPECT_EQ(read_some(stream, 4), "");
    EXPECT_EQ(error_of([&] { stream.seek(contents.size() + 1); }), "Attempted to seek past end of file");
    EXPECT_EQ(stream.position(), contents.size());

    stream.seek(20);
    EXPECT_EQ(stream.position(), 20u);
    EXPECT_EQ(read_some(stream, 4), contents.substr(20, 4));
    stream.seek(0);
    EXPECT_EQ(read_some(stream, 3), "012");
}

INSTANTIATE_TEST_SUITE_P(every_source, file_sources,
                         ::testing::Values(source::loose, source::archived, source::compressed),
                         [](const auto& info) {
                             switch (info.param) {
                                 case source::loose: return std::string("loose");
                                 case source::archived: return std::string("archived");
                                 case source::compressed: return std::string("compressed");
                             }
                             return std::string();
                         });

TEST(file_layer, missing_files_report_the_path_as_given) {
    temp_folder temp;
    const fs::path missing = temp / "nothing\\here.txt";
    {
        scoped_loose_files loose(false);
        write_file(temp / "exists.txt", "x");
        EXPECT_EQ(error_of([&] { vq_std::file_input_stream f(temp / "exists.txt"); }),
                  "File " + (temp / "exists.txt").string() + " not found");
        EXPECT_EQ(error_of([&] { vq_std::read_file_to_string(missing); }), "File " + missing.string() + " not found");
    }
    scoped_loose_files loose(true);
    EXPECT_EQ(error_of([&] { vq_std::file_input_stream f(missing); }), "Failed to open file " + missing.string());
    EXPECT_EQ(error_of([&] { vq_std::file_input_stream f(temp.path()); }),
              "Failed to open file " + temp.path().string());
}

TEST(file_layer, loose_paths_may_use_windows_separators) {
    temp_folder temp;
    fs::create_directories(temp / "sub");
    write_file(temp / "sub/file.txt", "loose text");
    scoped_loose_files loose(true);
    const std::string windows_text = temp.path().string() + "\\sub\\\\file.txt";
    EXPECT_EQ(vq_std::read_file_to_string(windows_text), "loose text");
    EXPECT_TRUE(vq_std::file_exists(windows_text));
}

TEST(file_layer, existence_follows_the_loose_file_switch) {
    temp_folder temp;
    write_file(temp / "disk.txt", "d");
    archive_builder builder(42);
    builder.add("packed.txt", "p");
    const vq_std::archive mounted(builder.write(temp / "a.arc"), temp.path());

    struct existence_case {
        fs::path path;
        bool loose_allowed;
        bool exists;
    };
    const existence_case cases[] = {
        {temp / "packed.txt", false, true}, {temp / "packed.txt", true, true},
        {temp / "disk.txt", false, false},  {temp / "disk.txt", true, true},
        {temp.path(), false, false},        {temp.path(), true, true},  // a folder counts
        {temp / "none.txt", true, false},
    };
    for (const auto& [path, loose_allowed, exists] : cases) {
        SCOPED_TRACE(path.string() + (loose_allowed ? " loose" : " archives only"));
        scoped_loose_files loose(loose_allowed);
        EXPECT_EQ(vq_std::file_exists(path), exists);
    }
}

TEST(file_layer, loading_info_of_a_loose_file_and_of_a_missing_one) {
    temp_folder temp;
    write_file(temp / "disk.bin", std::string(77, 'd'));
    scoped_loose_files loose(true);

    vq_std::file_loading_info info;
    ASSERT_TRUE(vq_std::get_file_loading_info(temp / "disk.bin", info));
    EXPECT_EQ(info.path, temp / "disk.bin");
    EXPECT_EQ(info.file, temp / "disk.bin");
    EXPECT_EQ(info.offset, 0u);
    EXPECT_EQ(info.size, 77u);
    EXPECT_EQ(info.compressed_size, 0u);
    EXPECT_FALSE(info.scrambled);

    vq_std::file_loading_info untouched;
    untouched.size = 1234;
    EXPECT_FALSE(vq_std::get_file_loading_info(temp / "none.bin", untouched));
    EXPECT_EQ(untouched.size, 1234u);
}

TEST(file_layer, create_directories_makes_every_missing_parent) {
    temp_folder temp;
    const std::string nested = temp.path().string() + "\\one/two\\\\three";
    vq_std::create_directories(nested);
    EXPECT_TRUE(fs::is_directory(temp / "one/two/three"));
    vq_std::create_directories(nested);  // already there: nothing happens
    vq_std::create_directories("");
    EXPECT_TRUE(fs::is_directory(temp / "one/two/three"));

    // A file in the way is no folder; the failure is ignored.
    write_file(temp / "blocker", "x");
    vq_std::create_directories((temp / "blocker/below").string());
    EXPECT_FALSE(fs::exists(temp / "blocker/below"));
}

}  // namespace
