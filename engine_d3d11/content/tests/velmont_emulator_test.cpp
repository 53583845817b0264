#include "engine_d3d11/content/debugging/velmont_emulator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine_d3d11/content/workload.hpp"

namespace {

using content::debugging::velmont_emulator;

// Records the calls it gets; a test sets the outcome after each step.
class scripted_workload : public content::workload {
public:
    void init_synchronous() override {
        calls.push_back("init_synchronous");
        failed = fail_init;
        cancelled = cancel_init;
    }
    void init() override { calls.push_back("init"); }
    void work(content::communication&) override {
        calls.push_back("work");
        failed = fail_work;
        cancelled = cancel_work;
    }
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
        settings = text;
        return settings_ok;
    }
    bool has_failed() const override { return failed; }
    bool is_cancelled() const override { return cancelled; }
    std::string error_message() const override { return "window_focus_lost"; }

    std::string joined_calls() const {
        std::string out;
        for (const auto& c : calls) out += (out.empty() ? "" : " ") + c;
        return out;
    }

    std::vector<std::string> calls;
    std::string settings;
    std::string result_text = "<workload_result>\n    <primary_result unit=\"FPS\">60</primary_result>\n</workload_result>";
    bool settings_ok = true, fail_init = false, cancel_init = false, fail_work = false, cancel_work = false;
    bool failed = false, cancelled = false;
};

// Runs each test in a fresh working folder holding a settings file.
struct VelmontEmulatorTest : ::testing::Test {
    VelmontEmulatorTest() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder.path());
        std::ofstream(settings_file, std::ios::binary) << settings_text;
    }
    ~VelmontEmulatorTest() override { std::filesystem::current_path(previous); }

    zel::testing::temp_folder folder;
    std::filesystem::path previous;
    const std::string settings_file = "velmont_emulator_settings.txt";
    const std::string settings_text = "\r\n<settings>\r\n<setting><name>a</name><value>1</value></setting></settings>";
};

TEST_F(VelmontEmulatorTest, RunsOnceInTheHostsOrderAndWritesTheResult) {
    scripted_workload target;
    velmont_emulator emulator(settings_file);
    EXPECT_FALSE(emulator.finished());
    emulator.serve(target);
    EXPECT_TRUE(emulator.finished());
    EXPECT_EQ(target.joined_calls(), "set_settings init_synchronous work finish results deinit");
    EXPECT_EQ(target.settings, settings_text);
    std::ifstream result("emulator_result.xml");
    ASSERT_TRUE(result);
    std::stringstream written;
    written << result.rdbuf();
    EXPECT_NE(written.str().find("<primary_result unit=\"FPS\">60</primary_result>"), std::string::npos);
}

TEST_F(VelmontEmulatorTest, FailuresEndTheEmulationAsErrors) {
    const struct {
        const char* name;
        std::function<void(scripted_workload&, std::string&)> set_up;
        const char* error;  // a part of the error text
        const char* calls;
    } rows[] = {
        {"missing file", [](scripted_workload&, std::string& file) { file = "absent.txt"; }, "absent.txt", ""},
        {"settings refused", [](scripted_workload& w, std::string&) { w.settings_ok = false; },
         "Error parsing settings", "set_settings"},
        {"initialisation failed", [](scripted_workload& w, std::string&) { w.fail_init = true; },
         "workload::init_synchronous()", "set_settings init_synchronous deinit"},
        {"run failed", [](scripted_workload& w, std::string&) { w.fail_work = true; },
         "workload::work() window_focus_lost", "set_settings init_synchronous work deinit"},
        {"result not XML", [](scripted_workload& w, std::string&) { w.result_text = "60 fps"; },
         "Result document is not well-formed XML", "set_settings init_synchronous work finish results deinit"},
        {"empty result", [](scripted_workload& w, std::string&) { w.result_text.clear(); },
         "Result document is not well-formed XML", "set_settings init_synchronous work finish results deinit"},
    };
    for (const auto& r : rows) {
        scripted_workload target;
        std::string file = settings_file;
        r.set_up(target, file);
        velmont_emulator emulator(file);
        try {
            emulator.serve(target);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(r.error), std::string::npos) << r.name << ": " << error.what();
        }
        EXPECT_FALSE(emulator.finished()) << r.name;
        EXPECT_EQ(target.joined_calls(), r.calls) << r.name;
        EXPECT_FALSE(std::filesystem::exists("emulator_result.xml")) << r.name;
    }
}

TEST_F(VelmontEmulatorTest, ACancelledRunEndsTheEmulation) {
    const struct {
        bool cancel_init, cancel_work;
        const char* calls;
    } rows[] = {
        {true, false, "set_settings init_synchronous deinit"},
        {false, true, "set_settings init_synchronous work deinit"},
    };
    for (const auto& r : rows) {
        scripted_workload target;
        target.cancel_init = r.cancel_init;
        target.cancel_work = r.cancel_work;
        velmont_emulator emulator(settings_file);
        emulator.serve(target);
        EXPECT_TRUE(emulator.finished());
        EXPECT_EQ(target.joined_calls(), r.calls);
        EXPECT_FALSE(std::filesystem::exists("emulator_result.xml"));
    }
}

TEST_F(VelmontEmulatorTest, AResultThatCannotBeWrittenIsAnError) {
    if (std::filesystem::exists(content::debugging::emulator_fallback_result_file))
        GTEST_SKIP() << "this machine has the fallback result folder";
    // A folder in the file's place: neither place can take the result.
    std::filesystem::create_directory("emulator_result.xml");
    scripted_workload target;
    velmont_emulator emulator(settings_file);
    try {
        emulator.serve(target);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Unable to write the result document"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(emulator.finished());
    EXPECT_EQ(target.calls.back(), "deinit");
}

}  // namespace
