#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/legacyrun/tests/host_process.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using legacyrun_testing::host_process;

constexpr const char* bad_cast = "bad lexical cast: source type value could not be interpreted as target";
constexpr const char* no_contents =
    "graphics_test_workload::create_contents(): the graphics test contents are not available in this build";

// A started program in a fresh start folder two levels below a fresh root.
struct LegacyrunTest : ::testing::Test {
    LegacyrunTest() { std::filesystem::create_directories(start); }

    std::unique_ptr<host_process> launch(const std::vector<std::string>& arguments = {},
                                         const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        return std::make_unique<host_process>(LEGACYRUN_PROGRAM, arguments, start, root.path(), environment);
    }
    // Runs the program on a machine described by `description` (JSON).
    std::unique_ptr<host_process> launch_on(const std::string& description) {
        const auto file = root / "machine.json";
        std::ofstream(file) << description;
        return launch({}, {{"PLATFORM_MACHINE", file.string()}});
    }
    // Sends one line after another as a settings block.
    static void send_settings(host_process& p, const std::vector<std::string>& lines) {
        p.send("settings_begin");
        for (const auto& line : lines) p.send(line);
    }

    zel::testing::temp_folder root;
    std::filesystem::path start = root / "bin" / "x64";
};

TEST_F(LegacyrunTest, AnswersTheHostLineByLine) {
    auto p = launch();
    EXPECT_EQ(p->read_line(), "1 Ready");
    p->send("singleinit ");
    EXPECT_EQ(p->read_line(), "0 Unknown command");
    p->send("status");
    EXPECT_EQ(p->read_line(), "500 Status");
    // No reply to these: the next reply is the status after them.
    p->send("cancel");
    p->send("finish");
    p->send("");
    p->send("status");
    EXPECT_EQ(p->read_line(), "500 Status");

    // "\r\nx" reaches the workload, whose parser refuses it.
    send_settings(*p, {"settings_more x", "settings_end"});
    EXPECT_EQ(p->read_line(), "901 No document element found");
    send_settings(*p, {"settings_more <settings/>", "setting_end"});
    EXPECT_EQ(p->read_line(), "901 SettingsError");

    // A line longer than 254 characters is read as two lines: a second one
    // that starts with a letter is a keyword of its own ...
    send_settings(*p, {"settings_more <settings>" + std::string(230, 'a') + "bcd</settings>"});
    EXPECT_EQ(p->read_line(), "901 SettingsError");
    p->send("settings_end");
    EXPECT_EQ(p->read_line(), "0 Unknown command");
    // ... and one that starts with a blank is lost.
    const std::string first = "settings_more <settings>";
    send_settings(*p, {first + std::string(254 - first.size(), ' ') +
                           " <setting><name>window_message_id</name><value>abc</value></setting>",
                       "settings_more </settings>", "settings_end"});
    EXPECT_EQ(p->read_line(), "900 SettingsOK");

    p->send("results");
    EXPECT_EQ(p->read_line(), "700 ResultBegin");
    for (const char* line : {"<WorkloadResult>", "  <Units>", "    <Unit id=\"1\" base = \"10\" exp=\"0\">FPS</Unit>",
                             "  </Units>", "  <Name id = \"0\">not implemented</Name>",
                             "  <ResultValue unit=\"FPS\" base=\"10\" exp=\"0\">0</ResultValue>", "</WorkloadResult>"})
        EXPECT_EQ(p->read_line(), std::string("701 ") + line);
    EXPECT_EQ(p->read_line(), "702 ResultEnd");
    p->send("exit");
    EXPECT_EQ(p->read_line(), "1000 Bye");
    EXPECT_EQ(p->read_rest(), "");
    EXPECT_EQ(p->exit_status(), 0);
}

TEST_F(LegacyrunTest, InitialisationFailuresReachTheHost) {
    auto p = launch();
    EXPECT_EQ(p->read_line(), "1 Ready");
    p->send("singleinit");
    EXPECT_EQ(p->read_line(), "100 SingleInitBegin");
    EXPECT_EQ(p->read_line(), std::string("103 ") + no_contents);

    send_settings(*p, {"settings_more <settings>",
                       "settings_more <setting><name>dxgi_adapter_luid</name><value>42</value></setting>",
                       "settings_more </settings>", "settings_end"});
    EXPECT_EQ(p->read_line(), "900 SettingsOK");
    p->send("singleinit");
    EXPECT_EQ(p->read_line(), "100 SingleInitBegin");
    EXPECT_EQ(p->read_line(), "103 No DXGI adapter with given luid found: 42");
    p->send("work");
    EXPECT_EQ(p->read_line(), "300 WorkBegin");
    EXPECT_EQ(p->read_line(), "303 No DXGI adapter with given luid found: 42");
    p->send("deinit");
    EXPECT_EQ(p->read_line(), "400 DeinitBegin");
    EXPECT_EQ(p->read_line(), "402 No DXGI adapter with given luid found: 42");
    p->send("results");
    EXPECT_EQ(p->read_line(), "700 ResultBegin");
    EXPECT_EQ(p->read_line(), "701 <WorkloadResult>");
    p->close_input();
    // The host went away without "exit": serving ends as "exit" would.
    EXPECT_EQ(p->read_rest().substr(0, 4), "701 ");
    EXPECT_EQ(p->exit_status(), 0);
}

TEST_F(LegacyrunTest, ErrorTextsOfSeveralLinesAreSentAsOne) {
    // An adapter that offers no feature level fails device creation with a
    // text that names the call on lines of their own.
    auto p = launch_on(R"({"adapters": [{"name": "Old", "features": {"max_feature_level": 0}}]})");
    EXPECT_EQ(p->read_line(), "1 Ready");
    p->send("singleinit");
    EXPECT_EQ(p->read_line(), "100 SingleInitBegin");
    const auto reply = p->read_line();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rfind("103 File: ", 0), 0u) << *reply;
    EXPECT_NE(reply->find("///Line: "), std::string::npos) << *reply;
    EXPECT_NE(reply->find("D3D11CreateDevice"), std::string::npos) << *reply;
    p->send("exit");
    EXPECT_EQ(p->read_line(), "1000 Bye");
    EXPECT_EQ(p->exit_status(), 0);
}

TEST_F(LegacyrunTest, AMachineWithoutAdaptersFailsInitialisation) {
    auto p = launch_on(R"({"adapters": []})");
    EXPECT_EQ(p->read_line(), "1 Ready");
    p->send("singleinit");
    EXPECT_EQ(p->read_line(), "100 SingleInitBegin");
    EXPECT_EQ(p->read_line(), "103 No DXGI adapter found");
    p->send("exit");
    EXPECT_EQ(p->read_line(), "1000 Bye");
    EXPECT_EQ(p->exit_status(), 0);
}

TEST_F(LegacyrunTest, RunStatesAreBroadcastAlsoAfterFailures) {
    const auto trace = root / "trace.jsonl";
    auto p = launch({}, {{"PLATFORM_TRACE", trace.string()}});
    EXPECT_EQ(p->read_line(), "1 Ready");
    send_settings(*p, {"settings_more <settings><setting><name>window_message_id</name><value>5</value></setting>"
                       "</settings>",
                       "settings_end"});
    EXPECT_EQ(p->read_line(), "900 SettingsOK");
    for (const char* command : {"singleinit", "work"}) {
        p->send(command);
        p->read_line();
        p->read_line();
    }
    p->send("exit");
    EXPECT_EQ(p->read_rest(), "1000 Bye\n");
    EXPECT_EQ(p->exit_status(), 0);

    std::vector<std::string> broadcasts;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"name\":\"OrbelkW8Message\"") != std::string::npos) broadcasts.push_back(line);
    ASSERT_EQ(broadcasts.size(), 4u);
    for (int state = 0; state < 4; ++state) {
        EXPECT_NE(broadcasts[state].find("\"broadcast\":true"), std::string::npos) << broadcasts[state];
        EXPECT_NE(broadcasts[state].find("\"lParam\":" + std::to_string(state) + ","), std::string::npos)
            << broadcasts[state];
        EXPECT_NE(broadcasts[state].find("\"wParam\":5}"), std::string::npos) << broadcasts[state];
    }
}

TEST_F(LegacyrunTest, AWatchdogWithoutANumberEndsTheProgram) {
    auto p = launch();
    EXPECT_EQ(p->read_line(), "1 Ready");
    p->send("watchdog");
    EXPECT_EQ(p->read_line(), std::string("801 ") + bad_cast);
    EXPECT_EQ(p->read_rest(), "");
    EXPECT_EQ(p->exit_status(), 255);  // -1
}

TEST_F(LegacyrunTest, TheProgramStopsOnceTheWatchedHostHasEnded) {
    const pid_t watched = fork();
    ASSERT_GE(watched, 0);
    if (watched == 0) {
        pause();
        _exit(0);
    }
    auto p = launch();
    EXPECT_EQ(p->read_line(), "1 Ready");
    p->send("xwatchdogx " + std::to_string(watched));
    EXPECT_EQ(p->read_line(), "800 WatchdogOK");
    p->send("status");
    EXPECT_EQ(p->read_line(), "500 Status");
    kill(watched, SIGKILL);
    waitpid(watched, nullptr, 0);
    // The program looks at the host after every line: the end is seen
    // after the next line at the latest, or at once when the program looked
    // after the host had already gone. The input stays open, so only the
    // watchdog can end it.
    p->send("status");
    const std::string rest = p->read_rest();
    EXPECT_TRUE(rest.empty() || rest == "500 Status\n") << rest;
    EXPECT_EQ(p->exit_status_within(std::chrono::seconds(20)), 0);
}

TEST_F(LegacyrunTest, CommandLineOptions) {
    {
        auto p = launch({"--help"});
        EXPECT_EQ(p->read_line(), "1 Ready");
        p->send("exit");
        EXPECT_EQ(p->read_rest(), "1000 Bye\n");
        EXPECT_EQ(p->exit_status(), 0);
    }
    // Options the parser rejects, and emulation without its settings file,
    // end the program with -1 and nothing for the host.
    for (const std::vector<std::string>& ending :
         {std::vector<std::string>{"--bogus"}, {"--help=1"}, {"--emulate=absent.txt"}, {"-e"}}) {
        auto p = launch(ending);
        p->close_input();
        EXPECT_EQ(p->read_rest(), "") << ending[0];
        EXPECT_EQ(p->exit_status(), 255) << ending[0];
    }
}

TEST_F(LegacyrunTest, EmulationReadsItsDefaultFileFromTheWorkingFolder) {
    const auto logs = root / "logs";
    std::filesystem::create_directories(logs);
    std::ofstream(start / "velmont_emulator_settings.txt")
        << "\r\n<settings><setting><name>enable_debug_log</name><value>1</value></setting>"
        << "<setting><name>log_path</name><value>" << logs.string() << "</value></setting></settings>";
    for (const char* option : {"--emulate", "-e"}) {
        auto p = launch({option});
        EXPECT_EQ(p->read_rest(), "") << option;
        // The contents are missing, so the emulated initialisation fails.
        EXPECT_EQ(p->exit_status(), 255) << option;
    }
    // Each run read the file: it asked for a debug log, which tells why the
    // run failed.
    for (const char* name : {"WorkloadDebugLog.html", "WorkloadDebugLog1.html"}) {
        std::ifstream log(logs / name);
        ASSERT_TRUE(log) << name;
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_NE(text.str().find("the graphics test contents are not available"), std::string::npos) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(start / "emulator_result.xml"));
}

TEST_F(LegacyrunTest, ContentArchivesTwoFoldersAboveTheStartFolderAreMounted) {
    {
        zel::archive_writer writer;
        writer.add("shaders/a.txt", "a");
        writer.write((root / "data0002.dat").string());
        auto p = launch();
        EXPECT_EQ(p->read_line(), "1 Ready");
        p->send("exit");
        EXPECT_EQ(p->read_line(), "1000 Bye");
        EXPECT_EQ(p->exit_status(), 0);
    }
    // One that cannot be opened ends the program before "Ready".
    std::ofstream(root / "data0001.dat") << "not an archive";
    auto p = launch();
    p->close_input();
    EXPECT_EQ(p->read_rest(), "");
    EXPECT_EQ(p->exit_status(), 255);
}

}  // namespace
