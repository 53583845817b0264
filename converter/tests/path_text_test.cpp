#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "converter/path_text.hpp"
#include "converter/source_pattern.hpp"
#include "converter/substitute_groups.hpp"

namespace assetsmith {
namespace {

TEST(path_text, join_inserts_one_backslash_where_needed) {
    struct join_case {
        const char* left;
        const char* right;
        const char* joined;
    };
    const std::vector<join_case> cases = {
        {"", "", ""},
        {"", "a/b", "a\\b"},
        {"dir", "", "dir"},
        {"dir", "file.png", "dir\\file.png"},
        {"dir", "sub/file.png", "dir\\sub\\file.png"},
        {"dir\\", "file.png", "dir\\file.png"},
        {"dir/", "file.png", "dir/file.png"},
        {"C:", "file.png", "C:file.png"},
        {"dir", "\\file.png", "dir\\file.png"},
        {"dir", "/file.png", "dir\\file.png"},
    };
    for (const join_case& c : cases) EXPECT_EQ(join_path(c.left, c.right), c.joined) << c.left << " + " << c.right;
}

TEST(path_text, parent_and_native_forms) {
    EXPECT_EQ(parent_path_text("a\\b\\c.assetdef"), "a\\b");
    EXPECT_EQ(parent_path_text("c.assetdef"), "");
    EXPECT_EQ(native_path("/root", "a\\b.png"), std::filesystem::path("/root/a/b.png"));
    EXPECT_EQ(native_path("/root", ""), std::filesystem::path("/root"));
    EXPECT_EQ(name_text("plain name.png"), "plain name.png");
    EXPECT_THROW(name_text("two\\parts"), std::invalid_argument);
}

TEST(path_text, output_paths_that_could_leave_the_target_tree_are_refused) {
    for (const char* accepted : {"a.png", "sub\\a.png", "sub/a.png", "a..b.png", ".hidden", "ab:c"})
        EXPECT_NO_THROW(check_output_path(accepted, "def.assetdef")) << accepted;
    for (const char* refused : {"", "..", "..\\a.png", "sub\\..\\..\\a.png", "sub/../a.png", "/etc/passwd",
                                "\\a.png", "C:\\a.png", "c:a.png", "sub\\", "sub\\\\a.png", ".\\a.png"}) {
        try {
            check_output_path(refused, "dir\\def.assetdef");
            ADD_FAILURE() << refused << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("in asset definition dir\\def.assetdef"), std::string::npos);
        }
    }
}

TEST(substitute_groups, placeholders_take_the_captured_text) {
    struct substitution_case {
        const char* pattern;
        const char* subject;
        const char* text;
        const char* result;
    };
    const std::vector<substitution_case> cases = {
        {"(.*)\\.png", "stone.png", "<1>.dds", "stone.dds"},
        {"(.*)\\.png", "stone.png", "<1>_<1>", "stone_stone"},
        {"(.*)_(.*)\\.png", "a_b.png", "<2>\\<1>", "b\\a"},
        {"(.*)\\.png", "stone.png", "<2>_<1>", "<2>_stone"},
        {"(x)?(.*)\\.png", "stone.png", "[<1>]<2>", "[]stone"},
        {"(.*)\\.png", "<1>.png", "<1>", "<1>"},
        {"(.*)\\.png", "stone.png", "<0>", "<0>"},
    };
    for (const substitution_case& c : cases) {
        pattern_match match;
        const std::string subject = c.subject;
        ASSERT_TRUE(source_pattern(c.pattern, {"test", "t.assetdef"}).matches(subject, match)) << c.pattern;
        EXPECT_EQ(substitute_groups(c.text, match), c.result) << c.text;
    }
    EXPECT_EQ(substitute_groups("<1>", pattern_match()), "<1>");
}

}  // namespace
}  // namespace assetsmith
