#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// `prefix` runs before the program in the same shell (limits, traps).
outcome run_tolvi(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + quoted(TOLVI_PROGRAM) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1000, ""};
    std::string printed;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000, printed};
}

std::filesystem::path built_in_settings() {
    return std::filesystem::path(PROJECT_SOURCE_DIR) / "content" / "tolvi" / "settings.json";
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

// A settings array of two numbers.
Json::Value pair(const Json::Value& first, const Json::Value& second) {
    Json::Value array(Json::arrayValue);
    array.append(first);
    array.append(second);
    return array;
}

TEST(Tolvi, BadSettingsKeyIsReportedInTheResult) {
    const struct {
        const char* key;
        Json::Value value;
        std::string message;
    } cases[] = {
        {"max_af_anisotropy", "sixteen", "Mandatory JSON value int member \"max_af_anisotropy\" has invalid type."},
        {"refresh_rate", pair(1e12, 1), "JSON value member \"refresh_rate\": double out of Int range"},
        {"window_message_id", -1, "JSON value member \"window_message_id\": LargestInt out of UInt range"},
    };
    for (const auto& c : cases) {
        zel::testing::temp_folder dir;
        Json::Value settings = zel::ui::read_json_file(built_in_settings().string());
        settings[c.key] = c.value;
        std::ofstream(dir / "settings.json") << settings.toStyledString();
        const auto output = dir / "result.json";
        const outcome o =
            run_tolvi("-i" + quoted((dir / "settings.json").string()) + " -o " + quoted(output.string()));
        EXPECT_EQ(o.exit_code, 0) << c.key;
        EXPECT_EQ(zel::ui::read_json_file(output.string())["status"]["detailedMessage"].asString(), c.message);
    }
}

// A result that cannot be written is the one failure the host cannot read
// from the result file: the shell must say so with -1, whether the disk is
// full or the file size limit is reached.
TEST(Tolvi, AResultThatCannotBeWrittenEndsTheShellWithMinusOne) {
    zel::testing::temp_folder dir;
    const std::string settings = quoted(built_in_settings().string());
    const outcome full = run_tolvi("--in " + settings + " --out /dev/full");
    EXPECT_EQ(full.exit_code, 255);
    EXPECT_EQ(full.printed, "/dev/full: No space left on device");

    // With SIGXFSZ ignored the write fails with EFBIG instead of ending the
    // process, as a full disk would.
    const auto output = dir / "result.json";
    const outcome limited =
        run_tolvi("--in " + settings + " --out " + quoted(output.string()), "trap '' XFSZ; ulimit -f 0; ");
    EXPECT_EQ(limited.exit_code, 255);
    EXPECT_EQ(limited.printed, output.string() + ": File too large");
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
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), "The timeline test is not part of this build.");
}

// A run with its broadcasts traced: the settings are the built-in ones with
// `changes` applied.
struct traced_run {
    Json::Value document;
    std::vector<Json::Value> broadcasts;
};

traced_run run_traced(const zel::testing::temp_folder& dir, const Json::Value& changes) {
    Json::Value settings = zel::ui::read_json_file(built_in_settings().string());
    for (const auto& name : changes.getMemberNames()) settings[name] = changes[name];
    std::ofstream(dir / "settings.json") << settings.toStyledString();
    const auto trace = dir / "trace.jsonl";
    const auto output = dir / "result.json";
    const outcome o = run_tolvi("-i " + quoted((dir / "settings.json").string()) + " -o " + quoted(output.string()) +
                                "");
    (void)o;
    traced_run run;
    run.document = zel::ui::read_json_file(output.string());
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json::Value v;
        Json::Reader().parse(line, v);
        run.broadcasts.push_back(v);
    }
    return run;
}

class TolviTraced : public ::testing::Test {
protected:
    TolviTraced() {
        setenv("PLATFORM_TRACE", (dir / "trace.jsonl").c_str(), 1);
        setenv("HOME", dir.path().c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~TolviTraced() override { unsetenv("PLATFORM_TRACE"); }
    zel::testing::temp_folder dir;
};

TEST_F(TolviTraced, SetUpAndWorkBroadcastTheirStatesAndTheDebugLogIsNumbered) {
    Json::Value changes;
    changes["window_message_id"] = 77;
    changes["enable_debug_logging"] = true;
    const auto log_folder = dir / "Documents" / "Orbelk" / "debug_log";
    std::filesystem::create_directories(log_folder);
    std::ofstream(log_folder / "WorkloadDebugLog.html") << "earlier run";

    const traced_run run = run_traced(dir, changes);
    ASSERT_EQ(run.broadcasts.size(), 4u);
    const std::uint64_t expected_w[] = {0, 77, 77, 77};
    for (int state = 0; state < 4; ++state) {
        const Json::Value& b = run.broadcasts[static_cast<std::size_t>(state)];
        EXPECT_EQ(b["name"].asString(), "OrbelkNvidiaDLSS") << state;
        EXPECT_TRUE(b["broadcast"].asBool()) << state;
        EXPECT_GE(b["message"].asUInt(), 0xC000u) << state;
        EXPECT_EQ(b["lParam"].asInt(), state);
        EXPECT_EQ(b["wParam"].asUInt64(), expected_w[state]) << state;
    }
    EXPECT_EQ(run.document["status"]["detailedMessage"].asString(), "The timeline test is not part of this build.");
    EXPECT_TRUE(std::filesystem::exists(log_folder / "WorkloadDebugLog1.html"));
    std::ifstream earlier(log_folder / "WorkloadDebugLog.html");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier run");
}

TEST_F(TolviTraced, ADebugLogFolderBelowAFileFailsSetUpWithTheReason) {
    std::ofstream(dir / "plain_file") << "x";
    Json::Value changes;
    changes["enable_debug_logging"] = true;
    changes["debug_log_path"] = (dir / "plain_file").string();
    const traced_run run = run_traced(dir, changes);
    EXPECT_EQ(run.document["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(run.document["status"]["detailedMessage"].asString(),
              "Log creation failed. opening text file failed: " + (dir / "plain_file/WorkloadDebugLog.html").string() +
                  ": The system cannot find the path specified.");
}

TEST_F(TolviTraced, UnusableSettingsFailSetUpWithoutWork) {
    const struct {
        const char* key;
        Json::Value value;
        std::string message;
    } cases[] = {
        {"dxgi_adapter_luid", Json::Value(Json::Int64{123456789012}), "No DXGI adapter with given luid found: 123456789012"},
        {"max_frames_in_flight", 0, "max_frames_in_flight must be at least 1, not 0."},
        {"rendering_resolution", pair(0, 0), "rendering_resolution must be at least 1x1, not 0x0."},
        {"max_gpu_count", 5, "max_gpu_count must be from 1 to 4, not 5."},
        {"refresh_rate", pair(60, 0),
         "refresh_rate must be 0/0 (the monitor's rate) or a rate with a positive denominator, not 60/0."},
        {"swapchain_resolution", pair(-640, 480), "swapchain_resolution must not be negative, not -640x480."},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "trace.jsonl");
        Json::Value changes;
        changes[c.key] = c.value;
        const traced_run run = run_traced(dir, changes);
        EXPECT_EQ(run.document["status"]["statusCode"].asString(), "ERROR") << c.key;
        EXPECT_EQ(run.document["status"]["detailedMessage"].asString(), c.message) << c.key;
        // The run driver skips work after a failed set-up: states 0 and 1 only.
        ASSERT_EQ(run.broadcasts.size(), 2u) << c.key;
        EXPECT_EQ(run.broadcasts[1]["lParam"].asInt(), 1) << c.key;
    }
}

}  // namespace
