#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/config_node.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using zel::config_node;
using path = boost::filesystem::path;

// A compact form of a tree: key=value, key{...}, separated by spaces.
std::string dump(const config_node& node) {
    std::string out;
    for (const config_node& child : node.children) {
        if (!out.empty()) out += ' ';
        out += child.name;
        if (child.children.empty() && !child.value.empty()) out += '=' + child.value;
        if (!child.children.empty() || child.value.empty()) out += '{' + dump(child) + '}';
    }
    return out;
}

config_node parse(const std::string& text, const path& file = "f.cfg") {
    config_node root;
    std::map<std::string, std::string> macros;
    root.parse(text, file, macros);
    return root;
}

std::string parse_error(const std::string& text, const path& file = "f.cfg") {
    try {
        parse(text, file);
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_TRUE(e.contexts().empty()) << "the place is in the message";
        return e.message();
    }
    return "(no error)";
}

struct tree_case {
    const char* text;
    const char* tree;
};

TEST(ConfigNode, TextsParseIntoTrees) {
    const tree_case cases[] = {
        {"a 1\nb { c 2 }", "a=1 b{c=2}"},
        {"a 1\nb{ c 2 }", "a=1 b{c=2}"},
        {"b {c 2 }", "b={c 2=}"},
        {"k \"\"\"\nline one\nline two\"\"\"", "k=line one\nline two"},
        {"k \"a \"\"\" b\"", "k=a \"\"\" b"},
        {"k \"\"\" say \"hi\" // kept\n\"\"\"", "k= say \"hi\" // kept\n"},
        {"k \"\"\" text // eats the closing quotes \"\"\"\nx \"\"\"", "k= text // eats the closing quotes \"\"\"\nx "},
        {"k \"\"\"\n##define A\n\"\"\"", "k=#define A\n"},
        {"k \"\"\"\n#define A b\n\"\"\"\nv A", "k{} v=b"},
        {"#define W world\nhello W", "hello=world"},
        {"#define W W\nhello W", "hello=W"},
        {"#define W big world\nhello \"W\"", "hello=big world"},
        {"#define E\nkey E value", "key=value"},
        {"#ifdef U\na 1\n#else\nb 2\n#endif\n", "b=2"},
        {"#ifndef U\na 1\n#else\nb 2\n#endif\n", "a=1"},
        {"#define U\n#ifdef U\na 1\n#else\nb 2\n#endif\n", "a=1"},
        {"#ifdef U\n#ifdef V\nx 1\n#else\ny 2\n#endif\n#else\nz 3\n#endif\n", "z=3"},
        {"#ifdef U\n#else\n#ifndef V\nin 1\n#endif\n#endif\n", "in=1"},
        {"#ifndef U\na 1\n", "a=1"},
        {"#begindef PAIR\nx 1\ny 2\n#enddef\nblock { PAIR }", "block{x=1 y=2}"},
        {"a /* note */\nb 1", "a=/* note */ b=1"},  // a block comment outside a string is a word
        {"a 1 // comment\nb 2", "a=1 b=2"},
        {"a\tb\r\nc d\r\n", "a=b c=d"},
        {"value (1,2) list ( 1, 2 ) )", "value=(1,2) list=( 1,=2 )=)"},
    };
    for (const auto& c : cases) EXPECT_EQ(dump(parse(c.text)), c.tree) << c.text;
}

TEST(ConfigNode, EntriesRememberTheirLines) {
    const config_node root = parse("a 1\n\nb {\n  c 2\n}\n", "dir/f.cfg");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children.front().position().line, 1u);
    EXPECT_EQ(root.children.front().position().path, path("dir/f.cfg"));
    EXPECT_EQ(root.get_child("b").position().line, 3u);
    EXPECT_EQ(root.get_child("b").get_child("c").position().line, 4u);
}

// The position an error names: the context a conversion added.
const zel::exceptions::text_file_position_context* error_position(const zel::exceptions::any_error& e) {
    for (const auto& c : e.contexts())
        if (const auto* p = dynamic_cast<const zel::exceptions::text_file_position_context*>(c.get())) return p;
    return nullptr;
}

TEST(ConfigNode, ValuesConvertOrNameTheirTextAndLine) {
    const config_node root = parse("t true\nf false\nn  42x\ni -7\np caf\xc3\xa9/a.dds\n", "dir/v.cfg");
    EXPECT_TRUE(root.get_child("t").as_bool());
    EXPECT_FALSE(root.get_child("f").as_bool());
    EXPECT_EQ(root.get_child("n").as_unsigned(), 42u);  // stops at the first non-digit
    EXPECT_EQ(root.get_child("i").as_int(), -7);
    EXPECT_EQ(root.get_child("n").as_string(), "42x");
    EXPECT_EQ(root.get_child("p").as_wide_path(), L"caf\u00e9/a.dds");
    EXPECT_EQ(root.find_child("p"), &root.get_child("p"));
    EXPECT_EQ(root.find_child("missing"), nullptr);

    struct bad_case {
        const char* text;
        std::function<void(const config_node&)> convert;
        const char* message;
    };
    const bad_case cases[] = {
        {"v True", [](const config_node& n) { n.as_bool(); }, "Invalid boolean value \"True\""},
        {"v 1", [](const config_node& n) { n.as_bool(); }, "Invalid boolean value \"1\""},
        {"v x1", [](const config_node& n) { n.as_unsigned(); }, "Invalid unsigned integer value \"x1\""},
        // A minus sign would wrap round to the largest unsigned number.
        {"v -1", [](const config_node& n) { n.as_unsigned(); }, "Invalid unsigned integer value \"-1\""},
        {"v one", [](const config_node& n) { n.as_int(); }, "Invalid integer value \"one\""},
    };
    for (const auto& c : cases) {
        const config_node doc = parse(std::string("a 1\n") + c.text + "\n", "dir/v.cfg");
        try {
            c.convert(doc.get_child("v"));
            ADD_FAILURE() << c.text;
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_EQ(e.message(), c.message);
            const auto* at = error_position(e);
            ASSERT_NE(at, nullptr) << c.text;
            EXPECT_EQ(at->path(), path("dir/v.cfg"));
            EXPECT_EQ(at->line(), 2u);
        }
    }
}

TEST(ConfigNode, EmptyTextGivesADefaultRoot) {
    config_node root("keep", "x", {"f.cfg", 9});
    std::map<std::string, std::string> macros;
    root.parse("", "f.cfg", macros);
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(root.name.empty());
    EXPECT_TRUE(root.position().path.empty());
    EXPECT_EQ(root.position().line, 0u);
}

TEST(ConfigNode, DefinitionsAreHandedBackOnlyOnSuccess) {
    config_node root;
    std::map<std::string, std::string> macros{{"OLD", "1"}};
    root.parse("#define NEW two\nk OLD", "f.cfg", macros);
    EXPECT_EQ(dump(root), "k=1");
    EXPECT_EQ(macros.at("NEW"), "two");

    std::map<std::string, std::string> kept{{"OLD", "1"}};
    config_node broken;
    EXPECT_THROW(broken.parse("#define NEW two\nk", "f.cfg", kept), zel::exceptions::any_error);
    EXPECT_EQ(kept.size(), 1u);
}

TEST(ConfigNode, MissingChildNamesKeyAndPlace) {
    const config_node root = parse("a {\n b 1\n}\n", "dir/f.cfg");
    try {
        root.get_child("a").get_child("zz");
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "Key \"zz\" not found in this block");
        EXPECT_STREQ(e.what(), "dir/f.cfg(1): Key \"zz\" not found in this block");
    }
}

struct error_case {
    std::string text;
    std::string message;
};

TEST(ConfigNode, ErrorsNameTheirPlace) {
    const error_case cases[] = {
        {"a", "f.cfg line 1 column 1:\nunexpected end of file after key \"a\""},
        {"\tx", "f.cfg line 1 column 8:\nunexpected end of file after key \"x\""},
        {"\t\tx", "f.cfg line 1 column 16:\nunexpected end of file after key \"x\""},
        {"a 1\n}", "f.cfg line 2 column 1:\nunexpected end of block }"},
        {"{ x", "f.cfg line 1 column 1:\nstart of block { where key was expected"},
        {"a {\nb 1\n", "f.cfg line 2 column 3:\nmissing end of block } in \"a\""},
        {"a { ", "config node error:\nmissing end of block } in \"a\""},
        {"a \"open", "f.cfg line 1 column 3:\nunmatched quotes"},
        {"#endif\n", "f.cfg line 2 column 1:\nlone #endif directive"},
        {"#else\n", "f.cfg line 2 column 1:\nlone #else directive"},
        {"#enddef\n", "f.cfg line 2 column 1:\nlone #enddef directive"},
        {"x 1\n#ifdef U\na 1\n", "f.cfg line 2 column 1:\nstream ended in the middle of conditional directive \"#ifdef U\n\""},
        {"#define 1x\n", "f.cfg line 2 column 1:\nmalformed #define directive: #define 1x\n"},
        {"#include x\n", "f.cfg line 2 column 1:\nmalformed #include directive: #include x\n"},
        {"#ifdefX\n", "f.cfg line 2 column 1:\nmalformed conditional directive: #ifdefX\n"},
        {"#begindef 9\n", "f.cfg line 2 column 1:\nmalformed #begindef directive: #begindef 9\n"},
        {"#begindef M\nfoo\n", "f.cfg line 3 column 1:\nstream ended in the middle of macro M definition"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.message) << c.text;
    EXPECT_EQ(parse_error("#include \"x.cfg\"\n", ""),
              "config node error:\ncannot open include file without path information");
}

TEST(ConfigNode, HostileTextsEndWithErrorsNotCrashes) {
    std::string doubling = "#define A0 xy\n";
    for (int i = 1; i < 30; ++i)
        doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
    std::string deep_blocks;
    for (int i = 0; i < 300; ++i) deep_blocks += "a {\n";
    // Exactly one level more than the message allows.
    std::string one_too_deep;
    for (int i = 0; i < 257; ++i) one_too_deep += "a {\n";
    for (int i = 0; i < 257; ++i) one_too_deep += "}\n";
    std::string deep_skipped = "#ifdef U\n";
    for (int i = 0; i < 100000; ++i) deep_skipped += "#ifdef V\n";
    std::string long_chain;
    for (int i = 0; i < 1000; ++i) long_chain += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    long_chain += "#define M1000 end\nk M0\n";

    const error_case cases[] = {
        {"#define A A x\nk A\n", "f.cfg line 2 column 4:\ncyclic expansion of macro \"A\""},
        {"#define A B\n#define B A C\nk A\n", "f.cfg line 3 column 4:\ncyclic expansion of macro \"B\""},
        {"#define A A x\n#define B A\n", "f.cfg line 3 column 1:\ncyclic expansion of macro \"A\""},
        {doubling, "f.cfg line 18 column 1:\nmacro expansions exceed 262144 bytes"},
        {deep_blocks, "f.cfg line 257 column 1:\nblocks nested more than 256 levels deep"},
        {one_too_deep, "f.cfg line 257 column 1:\nblocks nested more than 256 levels deep"},
        {deep_skipped, "f.cfg line 100001 column 1:\nstream ended in the middle of conditional directive \"#ifdef V\n\""},
        {long_chain, "f.cfg line 1002 column 5:\nmacro expansion nested too deeply"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.message) << c.text.substr(0, 40);
}

TEST(ConfigNode, BlocksNestAsDeepAsTheLimitNames) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += "a {\n";
    text += "leaf 1\n";
    for (int i = 0; i < 256; ++i) text += "}\n";
    const config_node root = parse(text);
    const config_node* node = &root;
    for (int i = 0; i < 256; ++i) node = &node->get_child("a");
    EXPECT_EQ(node->get_child("leaf").value, "1");
}

// Texts that make a lexer search again and again: every unclosed "/*", every
// "##" and every directive on a last line without its line feed looks for
// its end up to the end of the text. The token rules make an unclosed "/*"
// two plain characters, so such texts parse, in time linear in their
// length; the 415 bytes of 64 unclosed comments in a macro that twelve
// definitions double kept a parse busy for minutes and now end at the
// bound on expanded text.
TEST(ConfigNode, UnterminatedConstructsDoNotMakeParsingQuadratic) {
    auto doubled_comments = [](int doublings) {
        std::string text = "#define A0";
        for (int i = 0; i < 64; ++i) text += " /*";
        text += "\n";
        for (int i = 1; i <= doublings; ++i)
            text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) +
                    "\n";
        return text;
    };
    const std::string reported = doubled_comments(12);
    EXPECT_EQ(reported.size(), 414u);
    EXPECT_EQ(parse_error(reported), "f.cfg line 12 column 1:\nmacro expansions exceed 262144 bytes");

    // Within the bound the expansion is used as a value: every "/*" is a
    // word of its own.
    const config_node used = parse(doubled_comments(8) + "k A8 end\n");
    EXPECT_EQ(used.children.size(), 256u * 64u / 2u + 1u);
    EXPECT_EQ(used.children.front().name, "k");
    EXPECT_EQ(used.children.front().value, "/*");
    EXPECT_EQ(used.children.back().value, "end");

    std::string hashes = "k \"";
    for (int i = 0; i < 200000; ++i) hashes += "## ";
    hashes += "\"";
    EXPECT_EQ(parse(hashes).children.front().value.size(), 3u * 200000u);

    std::string last_line = "k \"";
    for (int i = 0; i < 200000; ++i) last_line += "#define ";
    last_line += "\"";
    EXPECT_EQ(parse(last_line).children.front().value.size(), 8u * 200000u);
}

// Deeply nested conditionals that are left with #else again and again:
// leaving one must not look at every open conditional.
TEST(ConfigNode, ManyOpenConditionalsStayLinear) {
    std::string text = "#define D\n";
    for (int i = 0; i < 100000; ++i) text += "#ifdef D\n";
    for (int i = 0; i < 100000; ++i) text += "#else\nskipped 1\n#else\nkept " + std::to_string(i) + "\n";
    const config_node root = parse(text);
    ASSERT_EQ(root.children.size(), 100000u);
    EXPECT_EQ(root.children.back().value, "99999");
}

class ConfigNodeFiles : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(zel::mounted_archives.empty()); }
    path write(const std::string& name, const std::string& text) const {
        const path p = (dir / name).string();
        boost::filesystem::create_directories(p.parent_path());
        std::ofstream(p.string(), std::ios::binary) << text;
        return p;
    }
    static std::string file_error(const path& file) {
        try {
            const config_node root(file);
        } catch (const zel::exceptions::any_error& e) {
            return e.message();
        }
        return "(no error)";
    }
    zel::testing::temp_folder dir;
};

TEST_F(ConfigNodeFiles, IncludesReadRelativeToTheIncludingFile) {
    const path main = write("main.cfg", "#define SUB sub\n#include \"SUB/inc.cfg\"\nafter INNER\n");
    write("sub/inc.cfg", "#define INNER from_include\ninner {\n  x 1\n}\n");
    const config_node root(main);
    EXPECT_EQ(dump(root), "inner{x=1} after=from_include");
    EXPECT_EQ(root.position().path, main);
    EXPECT_EQ(root.get_child("inner").position().path, main.parent_path() / "sub/inc.cfg");
    EXPECT_EQ(root.get_child("inner").position().line, 2u);
    // The first token after an included file starts where that file ended.
    EXPECT_EQ(root.get_child("after").position().path, main.parent_path() / "sub/inc.cfg");
    EXPECT_EQ(root.get_child("after").position().line, 5u);
}

TEST_F(ConfigNodeFiles, FilesAndIncludesOpenFromMountedArchives) {
    zel::archive_writer writer;
    writer.add("scene/main.cfg", "#include \"parts/p.cfg\"\nend 1\n");
    writer.add("scene/parts/p.cfg", "part yes\n");
    writer.write((dir / "a.dat").string());
    zel::archive mounted((dir / "a.dat").string(), (dir / "data").string());
    const config_node root(path((dir / "data/Scene/Main.cfg").string()));
    EXPECT_EQ(dump(root), "part=yes end=1");
}

// A guard makes a self-include end: the second reading skips the guarded
// part, and the text after it is read in both.
TEST_F(ConfigNodeFiles, AGuardedSelfIncludeIsReadTwiceNotRefused) {
    const path self = write("self.cfg", "#ifndef ONCE\n#define ONCE\n#include \"self.cfg\"\n#endif\na 1\n");
    EXPECT_EQ(dump(config_node(self)), "a=1 a=1");

    // Two files guarded against each other.
    const path a = write("a.cfg", "#ifndef A_SEEN\n#define A_SEEN\n#include \"b.cfg\"\n#endif\nfrom a\n");
    write("b.cfg", "#include \"a.cfg\"\nfrom b\n");
    EXPECT_EQ(dump(config_node(a)), "from=a from=b from=a");
}

// Includes that change the state each time are not cycles, but they end at
// the depth limit; includes that fan out end at the bound on included text.
TEST_F(ConfigNodeFiles, RepeatedIncludesEndAtTheirLimits) {
    const path counting = write("count.cfg", "#ifndef NEVER\n#include \"count.cfg\"\n");
    const std::string folder = counting.parent_path().string();
    EXPECT_EQ(file_error(counting), counting.string() + " line 3 column 1:\n#include nested too deeply at file \"" +
                                        folder + "/count.cfg\"");

    // Each level includes the next twice: 2^40 readings unless bounded.
    std::string filler(1 << 20, ' ');
    for (int i = 0; i < 40; ++i) {
        const std::string next = "level" + std::to_string(i + 1) + ".cfg";
        write("level" + std::to_string(i) + ".cfg",
              "#include \"" + next + "\"\n#include \"" + next + "\"\n" + (i == 39 ? filler : std::string()));
    }
    write("level40.cfg", filler);
    const std::string message = file_error(path((dir / "level0.cfg").string()));
    EXPECT_NE(message.find("\nincluded files exceed 67108864 bytes"), std::string::npos) << message;
}

TEST_F(ConfigNodeFiles, IncludeFailuresAndCyclesNameTheFile) {
    const path missing = write("m.cfg", "#include \"nowhere.cfg\"\n");
    const path self = write("self.cfg", "a 1\n#include \"self.cfg\"\n");
    const path a = write("a.cfg", "#include \"b.cfg\"\n");
    write("b.cfg", "#include \"a.cfg\"\n");
    const std::string folder = missing.parent_path().string();
    const error_case cases[] = {
        {missing.string(), missing.string() + " line 2 column 1:\ncannot open include file \"" + folder +
                               "/nowhere.cfg\":attempt_open() 2: No such file or directory"},
        {self.string(), self.string() + " line 3 column 1:\ncyclic #include of file \"" + folder + "/self.cfg\""},
        {a.string(), folder + "/b.cfg line 2 column 1:\ncyclic #include of file \"" + folder + "/a.cfg\""},
    };
    for (const auto& c : cases) {
        try {
            config_node root{path(c.text)};
            ADD_FAILURE() << c.text;
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

}  // namespace
