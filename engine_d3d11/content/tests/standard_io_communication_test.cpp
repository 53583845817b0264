#include "engine_d3d11/content/standard_io_communication.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine_d3d11/content/workload.hpp"
#include "platform/win32/win32.hpp"

namespace {

// Records the calls it gets and answers with the state a test gives it.
class recording_workload : public content::workload {
public:
    void init_synchronous() override { calls.push_back("init_synchronous"); }
    void init() override { calls.push_back("init"); }
    void work(content::communication&) override { calls.push_back("work"); }
    void deinit() override { calls.push_back("deinit"); }
    void cancel() override { calls.push_back("cancel"); }
    void finish() override { calls.push_back("finish"); }
    content::workload_result_record results() override {
        calls.push_back("results");
        content::workload_result_record record;
        record.text = result_text;
        return record;
    }
    bool set_settings(const std::string& text) override {
        calls.push_back("set_settings");
        settings.push_back(text);
        return settings_ok;
    }
    bool has_failed() const override { return failed; }
    bool is_cancelled() const override { return cancelled; }
    std::string error_message() const override { return error; }

    std::vector<std::string> calls;
    std::vector<std::string> settings;
    std::string result_text;
    std::string error;
    bool settings_ok = true;
    bool failed = false;
    bool cancelled = false;
};

struct session {
    explicit session(const std::string& input) : in(input), link(in, out) {}

    // Serves as the application does: until finished.
    std::string run(content::workload& target) {
        for (int round = 0; round < 1000 && !link.finished(); ++round) link.serve(target);
        return out.str();
    }

    std::istringstream in;
    std::ostringstream out;
    content::standard_io_communication link;
};

std::string serve_all(const std::string& input, content::workload& target) {
    session s(input);
    return s.run(target);
}

TEST(StandardIoCommunication, AnswersEachCommandWithItsReplies) {
    struct row {
        const char* input;
        bool failed, cancelled;
        const char* replies;
        const char* calls;
    };
    const row rows[] = {
        {"singleinit\n", false, false, "100 SingleInitBegin\n101 SingleInitOK\n", "init_synchronous"},
        {"singleinit\n", false, true, "100 SingleInitBegin\n102 SingleInitCancel\n", "init_synchronous"},
        {"singleinit\n", true, true, "100 SingleInitBegin\n103 a///b\n", "init_synchronous"},
        {"init\r\n", false, false, "200 InitBegin\n201 InitOK\n", "init"},
        {"init\n", false, true, "200 InitBegin\n202 InitCancel\n", "init"},
        {"init\n", true, false, "200 InitBegin\n203 a///b\n", "init"},
        {"work\n", false, false, "300 WorkBegin\n301 WorkOK\n", "work"},
        {"work\n", false, true, "300 WorkBegin\n302 WorkCancel\n", "work"},
        {"work\n", true, false, "300 WorkBegin\n303 a///b\n", "work"},
        {"deinit\n", false, false, "400 DeinitBegin\n401 DeinitOK\n", "deinit"},
        {"deinit\n", false, true, "400 DeinitBegin\n402 a///b\n", "deinit"},
        {"deinit\n", true, false, "400 DeinitBegin\n402 a///b\n", "deinit"},
        {"status\n", true, true, "500 Status\n", ""},
        {"cancel\n", false, false, "", "cancel"},
        {"finish\n", false, false, "", "finish"},
        {"\n\n", false, false, "", ""},
        {"singleinit \n", false, false, "0 Unknown command\n", ""},
        {"Status\n", false, false, "0 Unknown command\n", ""},
        {"exit\nstatus\n", false, false, "1000 Bye\n", ""},
    };
    for (const row& r : rows) {
        recording_workload target;
        target.failed = r.failed;
        target.cancelled = r.cancelled;
        target.error = "a\nb";
        EXPECT_EQ(serve_all(r.input, target), r.replies) << r.input;
        std::string calls;
        for (const auto& c : target.calls) calls += (calls.empty() ? "" : ",") + c;
        EXPECT_EQ(calls, r.calls) << r.input;
    }
}

TEST(StandardIoCommunication, StreamsTheResultTextLineByLine) {
    const struct {
        const char* text;
        const char* replies;
    } rows[] = {
        {"", "700 ResultBegin\n701 \n702 ResultEnd\n"},
        {"x\n", "700 ResultBegin\n701 x\n701 \n702 ResultEnd\n"},
        {"a\r\nb", "700 ResultBegin\n701 a\r\n701 b\n702 ResultEnd\n"},
    };
    for (const auto& r : rows) {
        recording_workload target;
        target.result_text = r.text;
        EXPECT_EQ(serve_all("results\n", target), r.replies);
    }
}

TEST(StandardIoCommunication, ReadsTheSettingsBlock) {
    const std::string long_rest(260, 'y');
    const struct {
        std::string input;
        bool accepted;
        const char* replies;
        std::vector<std::string> settings;
    } rows[] = {
        {"settings_begin\nsettings_more x\nsettings_end\n", true, "900 SettingsOK\n", {"\r\nx"}},
        {"settings_begin\r\nsettings_more a b\r\n\n skipped\nsettings_more\nsettings_end\r\n", true,
         "900 SettingsOK\n", {"\r\na b\r\n"}},
        {"settings_begin\nsettings_more x\nsettings_end\n", false, "901 bad///document\n", {"\r\nx"}},
        {"settings_begin\nsettings_more x\nbogus 1\nsettings_end\n", true,
         "901 SettingsError\n0 Unknown command\n", {}},
        {"settings_begin\nsettings_more x\n", true, "901 SettingsError\n", {}},
        // The second piece of an over-long line is a line of its own.
        {"settings_begin\nsettings_more " + long_rest + "\nsettings_end\n", true,
         "901 SettingsError\n0 Unknown command\n", {}},
        {"settings_begin\nsettings_more" + std::string(250, ' ') + "lost\nsettings_end\n", true,
         "900 SettingsOK\n", {"\r\n" + std::string(240, ' ')}},
    };
    for (const auto& r : rows) {
        recording_workload target;
        target.settings_ok = r.accepted;
        target.error = "bad\ndocument";
        EXPECT_EQ(serve_all(r.input, target), r.replies) << r.input;
        EXPECT_EQ(target.settings, r.settings) << r.input;
    }
}

TEST(StandardIoCommunication, SplitsAnOverLongCommandLine) {
    recording_workload target;
    // The first 254 characters are one command, the rest the next.
    EXPECT_EQ(serve_all(std::string(254, 'a') + "status\nexit\n", target),
              "0 Unknown command\n500 Status\n1000 Bye\n");
}

TEST(StandardIoCommunication, EndOfInputEndsServing) {
    recording_workload target;
    session s("status");
    EXPECT_EQ(s.run(target), "500 Status\n");
    EXPECT_TRUE(s.link.finished());
}

TEST(StandardIoCommunication, WatchdogWithoutUsableNumberAnswers801AndThrows) {
    for (const char* line : {"watchdog\n", "watchdog abc\n", "xwatchdogx 12x\n", "watchdog \n"}) {
        recording_workload target;
        session s(line);
        EXPECT_THROW(s.link.serve(target), std::exception) << line;
        EXPECT_EQ(s.out.str(), "801 bad lexical cast: source type value could not be interpreted as target\n")
            << line;
    }
}

TEST(StandardIoCommunication, WatchdogOnOwnProcessKeepsServing) {
    recording_workload target;
    session s("xwatchdogx " + std::to_string(GetCurrentProcessId()) + "\nstatus\nexit\n");
    EXPECT_EQ(s.run(target), "800 WatchdogOK\n500 Status\n1000 Bye\n");
}

// Input that arrives in chunks, as from a pipe: before each further chunk
// the host's hook runs (the reader would be blocked meanwhile).
class chunked_input : public std::streambuf {
public:
    chunked_input(std::vector<std::string> chunks, std::function<void()> between)
        : chunks_(std::move(chunks)), between_(std::move(between)) {}

protected:
    int_type underflow() override {
        if (next_ == chunks_.size()) return traits_type::eof();
        if (next_ > 0 && between_) between_();
        std::string& chunk = chunks_[next_++];
        setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
        return traits_type::to_int_type(chunk[0]);
    }

private:
    std::vector<std::string> chunks_;
    std::function<void()> between_;
    std::size_t next_ = 0;
};

TEST(StandardIoCommunication, ServingEndsOnceTheWatchedProcessHasEnded) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[1]);
        char c;
        while (read(fds[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    close(fds[0]);
    chunked_input input({"xwatchdogx " + std::to_string(child) + "\n", "status\nstatus\n"}, [&] {
        close(fds[1]);
        waitpid(child, nullptr, 0);
    });
    std::istream in(&input);
    std::ostringstream out;
    content::standard_io_communication link(in, out);
    recording_workload target;
    for (int round = 0; round < 100 && !link.finished(); ++round) link.serve(target);
    // The line that arrives after the end is still answered; then serving stops.
    EXPECT_EQ(out.str(), "800 WatchdogOK\n500 Status\n");
}

TEST(StandardIoCommunication, WatchdogOnAProcessThatCannotBeOpenedAnswers801) {
    recording_workload target;
    session s("watchdog 0\n");
    EXPECT_THROW(s.link.serve(target), std::exception);
    EXPECT_EQ(s.out.str().rfind("801 OpenProcess", 0), 0u) << s.out.str();
}

TEST(WatchdogProcessId, ConvertsTheTextAfterTheFirstBlank) {
    const struct {
        const char* line;
        std::optional<std::uint32_t> id;
    } rows[] = {
        {"watchdog 42", 42u},
        {"watchdog +42", 42u},
        {"watchdog -1", 4294967295u},
        {"watchdog 4294967295", 4294967295u},
        {"watchdog 4294967296", std::nullopt},
        {"watchdog 99999999999999999999999", std::nullopt},
        {"watchdog", std::nullopt},
        {"watchdog  42", std::nullopt},
        {"watchdog 42 ", std::nullopt},
        {"watchdog -", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(content::watchdog_process_id(r.line), r.id) << r.line;
}

TEST(SingleLineText, ReplacesLineFeeds) {
    EXPECT_EQ(content::single_line_text("a\nb\n"), "a///b///");
    EXPECT_EQ(content::single_line_text("a\r\nb"), "a\r///b");
}

}  // namespace
