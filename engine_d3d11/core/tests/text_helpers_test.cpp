#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/zel/archive.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine_d3d11/core/depth_scope.hpp"
#include "engine_d3d11/core/log_helpers.hpp"
#include "engine_d3d11/core/text_file_writer.hpp"
#include "engine_d3d11/core/text_utilities.hpp"
#include "engine_d3d11/core/xml_file.hpp"
#include "platform/machine/faults.hpp"

namespace {

using zel::logging::log_registry;

// Every entry point, at each muted level: nothing reaches the listeners,
// while the levels left unmuted still do.
TEST(LogHelpers, MutedLevelWritesNothing) {
    struct entry_point {
        const char* name;
        const zel::logging::level_tag* level;
        void (*write)(const char* message);
    };
    const entry_point entry_points[] = {
        {"log", nullptr, [](const char* m) { zel::logging::log(m); }},
        {"log_at warning", &zel::logging::warning, [](const char* m) { zel::logging::log_at(zel::logging::warning, m); }},
        {"log_at error", &zel::logging::error, [](const char* m) { zel::logging::log_at(zel::logging::error, m); }},
        {"log_error", &zel::logging::error, [](const char* m) { zel::logging::log_error(m); }},
    };
    auto& registry = log_registry::instance();
    for (const entry_point& muted : entry_points) {
        SCOPED_TRACE(muted.name);
        zel::testing::log_capture log;
        registry.mute(muted.level);
        for (const entry_point& e : entry_points) e.write(e.name);
        registry.unmute(muted.level);
        for (const entry_point& e : entry_points) {
            const auto written = log.messages_at(e.level);
            const bool found = std::find(written.begin(), written.end(), e.name) != written.end();
            EXPECT_EQ(found, e.level != muted.level) << e.name;
        }
    }
    zel::testing::log_capture log;
    zel::logging::log_error(nullptr);
    EXPECT_EQ(log.messages_at(&zel::logging::error), std::vector<std::string>{""});
}

TEST(TextUtilities, PathsEqualMatchesSeparatorsButNotCase) {
    struct pair {
        const char* a;
        const char* b;
        bool equal;
    };
    const pair cases[] = {
        {"a/b", "a\\b", true},       {"a/b", "a/b", true},    {"a/b", "a/B", false},
        {"a\\b\\", "a/b/", true},    {"a/b", "a/bc", false},  {"", "", true},
        {"/", "\\", true},           {"a/b", "a|b", false},   {"textures\\x.dds", "textures/x.dds", true},
    };
    for (const pair& c : cases) {
        EXPECT_EQ(zel::paths_equal(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(zel::paths_equal(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

TEST(TextUtilities, NumbersAndPathsAsText) {
    EXPECT_EQ(zel::to_text(std::int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(zel::to_text(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(zel::to_text(0.5f), "0.5");
    EXPECT_EQ(zel::to_text(0.1f), "0.100000001");  // nine significant digits
    EXPECT_EQ(std::stof(zel::to_text(1.0f / 3.0f)), 1.0f / 3.0f);
    EXPECT_EQ(zel::to_text_one_decimal(2.25f), "2.2");
    EXPECT_EQ(zel::to_text_one_decimal(-0.06f), "-0.1");
    EXPECT_EQ(zel::to_text_one_decimal(1500.0f), "1500.0");
    EXPECT_EQ(zel::join_paths("shaders", "cache.blob"), "shaders/cache.blob");
    EXPECT_EQ(zel::join_paths("shaders/", "cache.blob"), "shaders/cache.blob");
    EXPECT_EQ(zel::join_paths("", "cache.blob"), "cache.blob");
}

TEST(DepthScope, LowersTheDepthItWasMadeForWhenActive) {
    std::int32_t depth = 2;
    { zel::depth_scope scope(&depth, true); }
    EXPECT_EQ(depth, 1);
    { zel::depth_scope scope(&depth, false); }
    { zel::depth_scope scope(nullptr, true); }
    EXPECT_EQ(depth, 1);
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextFileWriter, CreatesMissingFoldersAndAppendsOrReplacesAsAsked) {
    zel::testing::temp_folder folder;
    const std::filesystem::path path = folder / "logs/deep/debug.txt";
    {
        zel::logging::text_file_writer writer(path.string(), true);
        EXPECT_FALSE(writer.is_open());  // opened by the first write, not before
        EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
        writer.write("one\n");
        writer.write("two\n");
    }
    EXPECT_EQ(file_text(path), "one\ntwo\n");

    struct reopen {
        bool append;
        const char* expected;
    };
    for (const reopen& r : {reopen{true, "one\ntwo\nthree\n"}, reopen{false, "three\n"}}) {
        std::ofstream(path, std::ios::binary) << "one\ntwo\n";
        {
            zel::logging::text_file_writer writer(path.string(), r.append);
            writer.write("three\n");
        }
        EXPECT_EQ(file_text(path), r.expected) << (r.append ? "append" : "replace");
    }
}

TEST(TextFileWriter, FailedOpeningNamesThePathAndTheCause) {
    zel::testing::temp_folder folder;
    std::ofstream(folder / "plain_file") << "x";
    struct failure {
        const char* name;
        std::string path;
        const char* fault;
    };
    const failure failures[] = {
        {"parent is a file", (folder / "plain_file/debug.txt").string(), nullptr},
        {"open refused", (folder / "debug.txt").string(), "CreateFileA"},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.name);
        platform::scoped_faults faults;
        if (f.fault) platform::inject_fault(f.fault, ERROR_ACCESS_DENIED);
        zel::logging::text_file_writer writer(f.path, false);
        try {
            writer.write("x");
            ADD_FAILURE() << "no error";
        } catch (const zel::native_file_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("opening text file failed"), std::string::npos) << what;
            EXPECT_NE(what.find(f.path), std::string::npos) << what;
        }
        EXPECT_FALSE(writer.is_open());
    }
}

TEST(XmlFile, ByteOrderMarkIsDroppedBeforeParsing) {
    zel::testing::temp_folder folder;
    const bool loose = zel::allow_loose_files;
    zel::allow_loose_files = true;
    struct document {
        const char* name;
        std::string bytes;
        pugi::xml_parse_status status;
        const char* root;
    };
    const document documents[] = {
        {"only_bom.xml", "\xEF\xBB\xBF", pugi::status_no_document_element, ""},
        {"bom.xml", "\xEF\xBB\xBF<scene name=\"a\"/>", pugi::status_ok, "scene"},
        {"plain.xml", "<scene/>", pugi::status_ok, "scene"},
        {"empty.xml", "", pugi::status_no_document_element, ""},
    };
    for (const document& d : documents) {
        std::ofstream(folder / d.name, std::ios::binary) << d.bytes;
        pugi::xml_document doc;
        const auto result = zel::xml::load_file(doc, (folder / d.name).string());
        EXPECT_EQ(result.status, d.status) << d.name;
        EXPECT_STREQ(doc.document_element().name(), d.root) << d.name;
    }
    pugi::xml_document doc;
    EXPECT_THROW(zel::xml::load_file(doc, (folder / "missing.xml").string()), zel::exceptions::contextual_exception);
    zel::allow_loose_files = loose;
}

}  // namespace
