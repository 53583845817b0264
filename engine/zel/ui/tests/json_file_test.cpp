#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/json_file.hpp"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spit(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string message_of_read(const std::string& path) {
    try {
        zel::ui::read_json_file(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(ReadJsonFile, MissingFileIsNamed) {
    zel::testing::temp_folder dir;
    const std::string path = (dir / "absent.json").string();
    EXPECT_EQ(message_of_read(path), "JSON file not found: " + path);
}

TEST(ReadJsonFile, ParseErrorNamesThePathAndTheParserReport) {
    zel::testing::temp_folder dir;
    const std::string path = (dir / "bad.json").string();
    spit(path, "{\n  \"a\": 1,\n  \"b\": \n}\n");
    const std::string message = message_of_read(path);
    const std::string head = "JSON parsing failed: " + path + "\n";
    ASSERT_EQ(message.substr(0, head.size()), head);
    EXPECT_NE(message.find("Line 4, Column 1"), std::string::npos) << message;
}

TEST(ReadJsonFile, AcceptsCommentsAndAnyRoot) {
    zel::testing::temp_folder dir;
    const std::string path = (dir / "c.json").string();
    spit(path, "// host comment\n[1, /* two */ 2]\n");
    const Json::Value v = zel::ui::read_json_file(path);
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.size(), 2u);
}

TEST(ReadJsonFile, ReadsADocumentFromAMountedArchive) {
    zel::testing::temp_folder dir;
    const auto archive_file = dir / "data0001_dx.dat";
    zel::archive_writer writer;
    writer.add("settings/run.json", "{\"workload_name\": \"from archive\"}");
    writer.write(archive_file.string());
    zel::archive mounted(archive_file.string(), dir.path().string());

    const std::string path = (dir / "settings" / "run.json").string();
    ASSERT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(zel::ui::read_json_file(path)["workload_name"].asString(), "from archive");
}

TEST(WriteJsonFile, ThreeSpaceIndentationAndOneFinalLineFeed) {
    zel::testing::temp_folder dir;
    const auto path = dir / "out" / "nested" / "result.json";
    Json::Value v(Json::objectValue);
    v["b"] = 1;
    v["a"]["list"].append("x");
    v["a"]["list"].append(2.5);
    zel::ui::write_json_file(v, path.string());
    EXPECT_EQ(slurp(path),
              "{\n"
              "   \"a\" : {\n"
              "      \"list\" : [ \"x\", 2.5 ]\n"
              "   },\n"
              "   \"b\" : 1\n"
              "}\n");
}

TEST(WriteJsonFile, ReplacesAnExistingFile) {
    zel::testing::temp_folder dir;
    const auto path = dir / "r.json";
    spit(path, std::string(4096, 'x'));
    zel::ui::write_json_file(Json::Value(7), path.string());
    EXPECT_EQ(slurp(path), "7\n");
}

TEST(WriteJsonFile, UnwritablePathThrows) {
    zel::testing::temp_folder dir;
    spit(dir / "file", "");
    EXPECT_ANY_THROW(zel::ui::write_json_file(Json::Value(1), (dir / "file" / "r.json").string()));
}

}  // namespace
