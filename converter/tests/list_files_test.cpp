#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/list_files.hpp"
#include "converter/tests/tree_fixture.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

std::vector<std::string> listed(const fs::path& directory, int depth, const std::string& prefix,
                                const fs::path& root) {
    std::vector<std::string> list;
    list_files(directory, list, depth, prefix, root);
    return list;
}

class list_files_test : public ::testing::Test {
protected:
    zel::testing::temp_folder folder;
    fs::path root = folder / "root";

    void SetUp() override {
        // Created out of name order, so the listing has to sort.
        for (const char* name : {"z.txt", "b/y.txt", "b/a/x.txt", "a.txt", "b/c/deep/w.txt"})
            write_file(root / name, name);
        fs::create_directories(root / "empty");
    }
};

TEST_F(list_files_test, depth_limits_and_windows_path_text) {
    EXPECT_EQ(listed(root, 1, "", root), (std::vector<std::string>{"a.txt", "z.txt"}));
    EXPECT_EQ(listed(root, 2, "", root), (std::vector<std::string>{"a.txt", "b\\y.txt", "z.txt"}));
    EXPECT_EQ(listed(root, -1, "", root),
              (std::vector<std::string>{"a.txt", "b\\a\\x.txt", "b\\c\\deep\\w.txt", "b\\y.txt", "z.txt"}));
    EXPECT_EQ(listed(root / "b", -1, "pre", root),
              (std::vector<std::string>{"pre\\a\\x.txt", "pre\\c\\deep\\w.txt", "pre\\y.txt"}));
    EXPECT_TRUE(listed(root, 0, "", root).empty());
    // What is not a directory lists as the prefix itself.
    EXPECT_EQ(listed(root / "a.txt", -1, "p", root), (std::vector<std::string>{"p"}));
    EXPECT_EQ(listed(root / "missing", -1, "p", root), (std::vector<std::string>{"p"}));
}

TEST_F(list_files_test, native_paths_come_with_the_text) {
    std::vector<listed_file> list;
    list_files(root / "b", list, -1, "", root);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].relative, "a\\x.txt");
    EXPECT_EQ(list[0].native, root / "b" / "a" / "x.txt");
}

TEST_F(list_files_test, symbolic_links_stay_inside_the_root_and_cycles_end) {
    const fs::path outside = folder / "outside";
    write_file(outside / "secret.txt", "outside");
    fs::create_directory_symlink(outside, root / "link_out");
    fs::create_symlink(outside / "secret.txt", root / "secret_link.txt");
    fs::create_symlink(root / "missing.txt", root / "broken.txt");
    fs::create_directory_symlink(root / "b" / "c", root / "link_in");
    fs::create_directory_symlink(root, root / "b" / "c" / "loop");
    fs::create_symlink(root / "a.txt", root / "b" / "a_link.txt");

    const std::vector<std::string> list = listed(root, -1, "", root);
    EXPECT_EQ(list, (std::vector<std::string>{"a.txt", "b\\a\\x.txt", "b\\a_link.txt", "b\\c\\deep\\w.txt",
                                              "b\\y.txt", "link_in\\deep\\w.txt", "z.txt"}));
}

TEST_F(list_files_test, names_that_cannot_be_windows_text_are_refused_only_where_matched) {
    write_file(root / "back\\slash.txt", "x");
    EXPECT_THROW(listed(root, 1, "", root), std::invalid_argument);
    std::vector<listed_file> list;
    list_files(root, list, 1, "", root);
    EXPECT_EQ(list.size(), 3u);
}

}  // namespace
}  // namespace assetsmith
