#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <json/reader.h>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/json_file.hpp"

namespace {

struct outcome {
    int exit_code;
    std::string printed;
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

outcome run_tolvi(const std::string& arguments) {
    const std::string command = quoted(TOLVI_PROGRAM) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1000, ""};
    std::string printed;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000, printed};
}

std::filesystem::path built_in_settings() {
    // apps/tolvi/tests -> repository root
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content" /
           "tolvi" / "settings.json";
}

TEST(Tolvi, EmptyPathsEndTheShellWithMinusOne) {
    const struct {
        std::string arguments;
        std::string printed;
    } cases[] = {
        {"", "Error: Input file name was empty."},
        {"--help", "Error: Input file name was empty."},
        {"-i settings.json", "Error: Output file name was empty."},
    };
    for (const auto& c : cases) {
        const outcome o = run_tolvi(c.arguments);
        EXPECT_EQ(o.exit_code, 255) << c.arguments;  // -1 as a process exit code
        EXPECT_EQ(o.printed, c.printed) << c.arguments;
    }
}

TEST(Tolvi, MissingSettingsFileGivesAnErrorResultInANewFolder) {
    zel::testing::temp_folder dir;
    const std::string input = (dir / "absent.json").string();
    const auto output = dir / "results" / "run1" / "result.json";
    const outcome o = run_tolvi("--in " + quoted(input) + " --out " + quoted(output.string()));
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.printed, "");
    const Json::Value d = zel::ui::read_json_file(output.string());
    EXPECT_EQ(d["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), "JSON file not found: " + input);
    EXPECT_EQ(d["startTime"]["utcTime"].asString(), "not-a-date-time");
}

TEST(Tolvi, BadSettingsKeyIsReportedInTheResult) {
    zel::testing::temp_folder dir;
    Json::Value settings = zel::ui::read_json_file(built_in_settings().string());
    settings["max_af_anisotropy"] = "sixteen";
    std::ofstream(dir / "settings.json") << settings.toStyledString();
    const auto output = dir / "result.json";
    const outcome o = run_tolvi("-i" + quoted((dir / "settings.json").string()) + " -o " + quoted(output.string()));
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(zel::ui::read_json_file(output.string())["status"]["detailedMessage"].asString(),
              "Mandatory JSON value int member \"max_af_anisotropy\" has invalid type.");
}

TEST(Tolvi, BuiltInSettingsRunToAResultDocument) {
    zel::testing::temp_folder dir;
    const auto output = dir / "result.json";
    const outcome o =
        run_tolvi("--in=" + quoted(built_in_settings().string()) + " --out=" + quoted(output.string()));
    EXPECT_EQ(o.exit_code, 0);
    const Json::Value d = zel::ui::read_json_file(output.string());
    EXPECT_EQ(d["workload"]["name"].asString(), "selvane_workload");
    EXPECT_NE(d["startTime"]["utcTime"].asString(), "not-a-date-time");
    EXPECT_EQ(d["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), "The Direct3D 12 workload is not part of this build.");
}

}  // namespace
