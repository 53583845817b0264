#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/application.hpp"
#include "engine/zel/ui/json_file.hpp"

namespace {

// Records what it is asked and fails set-up, so no settings are needed for
// the run to reach the result file.
class recording_workload : public zel::ui::workload {
public:
    void setup(const zel::ui::workload_settings&) override {}
    void work() override {}
    void teardown() override {}
    void abort() override {}
    void set_error(const std::string& message) override {
        record_.status.code = zel::ui::status_error;
        record_.status.detailed_message = message;
    }
    bool is_aborted() override { return false; }
    bool has_failed() override { return record_.status.code == zel::ui::status_error; }
    void mark() override {}
    std::unique_ptr<zel::ui::workload_result> result() override { return record_.copy(); }

private:
    zel::ui::workload_result record_;
};

class test_application : public zel::ui::application {
public:
    using zel::ui::application::application;
    std::shared_ptr<zel::ui::workload> create_workload(zel::ui::settings_listener& listener) override {
        given_listener = &listener;
        return std::make_shared<recording_workload>();
    }
    zel::ui::settings_listener* given_listener = nullptr;
};

struct run_outcome {
    int code;
    std::string printed;
};

run_outcome run(const std::vector<std::string>& arguments) {
    ::testing::internal::CaptureStdout();
    int code = 0;
    {
        test_application app(nullptr, "selvane_workload", arguments);
        code = app.run();
    }
    return {code, ::testing::internal::GetCapturedStdout()};
}

struct command_line_case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string printed;
};

class ApplicationCommandLine : public ::testing::TestWithParam<command_line_case> {};

TEST_P(ApplicationCommandLine, EndsWithTheShellsMessageAndCode) {
    const auto& c = GetParam();
    std::vector<std::string> arguments{"/opt/tolvi/tolvi"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const run_outcome outcome = run(arguments);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.printed, c.printed);
}

const std::string bad_cast = "boost::bad_any_cast: failed conversion using boost::any_cast";

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationCommandLine,
    ::testing::Values(
        command_line_case{"nothing", {}, -1, "Error: Input file name was empty."},
        command_line_case{"help_only", {"--help"}, -1, "Error: Input file name was empty."},
        command_line_case{"output_only", {"--out", "r.json"}, -1, "Error: Input file name was empty."},
        command_line_case{"input_only_long", {"--in", "s.json"}, -1, "Error: Output file name was empty."},
        command_line_case{"input_only_short", {"-is.json"}, -1, "Error: Output file name was empty."},
        command_line_case{"empty_input", {"--in", "", "--out=r.json"}, -1, "Error: Input file name was empty."},
        command_line_case{"unknown_option", {"--in", "s.json", "--out", "r.json", "--fast"}, -1,
                          "unrecognised option '--fast'" + bad_cast},
        command_line_case{"missing_value", {"--in", "s.json", "--out"}, -1,
                          "the required argument for option '--out' is missing" + bad_cast}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationCommandLine, EveryOptionFormGivesTheSamePaths) {
    const std::vector<std::vector<std::string>> forms = {
        {"--in=s.json", "--out=r.json"},
        {"--in", "s.json", "--out", "r.json"},
        {"-is.json", "-or.json"},
        {"-i", "s.json", "-o", "r.json"},
        {"--i", "s.json", "--ou", "r.json"},  // unambiguous abbreviations
        {"stray", "-i", "s.json", "another", "-o", "r.json"},
    };
    for (const auto& form : forms) {
        std::vector<std::string> arguments{"tolvi"};
        arguments.insert(arguments.end(), form.begin(), form.end());
        ::testing::internal::CaptureStdout();
        test_application app(nullptr, "selvane_workload", arguments);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "") << form[0];
        EXPECT_EQ(app.options()["in"].as<std::string>(), "s.json") << form[0];
        EXPECT_EQ(app.options()["out"].as<std::string>(), "r.json") << form[0];
    }
}

TEST(Application, RunWithAMissingSettingsFileStillExitsWithZero) {
    zel::testing::temp_folder dir;
    const std::string input = (dir / "absent.json").string();
    const std::string output = (dir / "new" / "folder" / "result.json").string();
    const run_outcome outcome = run({"tolvi", "--in", input, "--out", output});
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.printed, "");
    const Json::Value d = zel::ui::read_json_file(output);
    EXPECT_EQ(d["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), "JSON file not found: " + input);
}

TEST(Application, UnwritableResultOnTheFailurePathExitsWithMinusOne) {
    zel::testing::temp_folder dir;
    std::ofstream(dir / "blocker") << "";
    const run_outcome outcome =
        run({"tolvi", "--in", (dir / "absent.json").string(), "--out", (dir / "blocker" / "r.json").string()});
    EXPECT_EQ(outcome.code, -1);
    EXPECT_FALSE(outcome.printed.empty());
}

TEST(Application, DataFolderWithoutArchivesIsRetriedInTheNextFolder) {
    zel::testing::temp_folder dir;
    std::filesystem::create_directories(dir / "empty");
    std::filesystem::create_directories(dir / "content");
    zel::archive_writer writer;
    writer.add("only.txt", "x");
    writer.write((dir / "content" / "data0002_dx.dat").string());

    ::testing::internal::CaptureStdout();
    test_application app(nullptr, "selvane_workload", {"tolvi"});
    ::testing::internal::GetCapturedStdout();
    const std::size_t before = app.file_system().archives().size();

    app.listener().on_data_folder((dir / "empty").string());
    EXPECT_EQ(app.file_system().archives().size(), before);
    app.listener().on_data_folder((dir / "content").string());
    ASSERT_EQ(app.file_system().archives().size(), before + 1);
    EXPECT_EQ(app.file_system().archives().back()->path().filename().string(), "data0002_dx.dat");
    // Mounted once: a further folder does not mount the defaults again.
    app.listener().on_data_folder((dir / "content").string());
    EXPECT_EQ(app.file_system().archives().size(), before + 1);
}

TEST(Application, GivesTheWorkloadItsFileSystemListener) {
    ::testing::internal::CaptureStdout();
    test_application app(nullptr, "selvane_workload", {"tolvi", "-i", "a", "-o", ""});
    app.run();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.given_listener, &app.listener());
    EXPECT_EQ(app.name(), "selvane_workload");
}

}  // namespace
