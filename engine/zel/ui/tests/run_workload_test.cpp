#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <json/reader.h>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/json_file.hpp"
#include "engine/zel/ui/run_workload.hpp"

namespace {

// A small workload that records the calls it receives and does what the
// test scripts at each step.
class test_workload : public zel::ui::workload {
public:
    enum class step_action { none, record_abort, record_error, throw_std, throw_other };

    step_action on_setup = step_action::none;
    step_action on_work = step_action::none;
    bool teardown_throws = false;
    bool result_throws_once = false;
    std::vector<std::string> calls;
    zel::ui::workload_settings taken;

    void setup(const zel::ui::workload_settings& settings) override {
        calls.push_back("setup");
        taken = settings;
        record_.workload_name = settings.workload_name;
        act(on_setup, "setup");
    }
    void work() override {
        calls.push_back("work");
        act(on_work, "work");
        record_.typed_results.push_back({"fps", 60.0, std::nullopt});
    }
    void teardown() override {
        calls.push_back("teardown");
        if (teardown_throws) throw std::runtime_error("teardown failed");
    }
    void abort() override { record_.status.code = zel::ui::status_aborted; }
    void set_error(const std::string& message) override {
        calls.push_back("set_error");
        record_.status.code = zel::ui::status_error;
        record_.status.detailed_message = message;
    }
    bool is_aborted() override { return record_.status.code == zel::ui::status_aborted; }
    bool has_failed() override { return record_.status.code == zel::ui::status_error; }
    void mark() override { marked = true; }
    std::unique_ptr<zel::ui::workload_result> result() override {
        calls.push_back("result");
        if (result_throws_once) {
            result_throws_once = false;
            throw std::runtime_error("result failed");
        }
        return record_.copy();
    }

private:
    void act(step_action action, const char* where) {
        switch (action) {
            case step_action::none:
                break;
            case step_action::record_abort:
                record_.status.code = zel::ui::status_aborted;
                break;
            case step_action::record_error:
                record_.status.code = zel::ui::status_error;
                record_.status.detailed_message = std::string(where) + " recorded";
                break;
            case step_action::throw_std:
                throw std::runtime_error(std::string(where) + " threw");
            case step_action::throw_other:
                throw 42;
        }
    }
    zel::ui::workload_result record_;
};

const char* const settings_text = R"({
  "workload_name": "test_workload", "config_path": "c.json", "rendering_resolution": [64, 32],
  "scaling_mode": "none", "enable_looping": false, "loop_count": 0, "enable_audio": false,
  "enable_debug_logging": false, "debug_log_path": "", "fixed_fps": 30, "enable_frame_output": false,
  "frame_output_file_name": "", "frame_output_sequence_begin": 0, "frame_output_sequence_end": 0,
  "thread_count": 1, "dxgi_adapter_luid": 0, "use_reference_rasterizer": false, "enable_shader_cache": false,
  "enable_graphics_api_debug_layer": false, "enable_multi_threaded_shader_and_pso_compilation": false,
  "enable_vsync": false, "texture_filtering_mode": "linear", "max_af_anisotropy": 1, "window_mode": "windowed",
  "data_folder": "", "relative_dat_folder": "", "draw_loading_screen": false, "max_gpu_count": 1,
  "reflection_mode": "", "reflection_filtering_quality": ""
})";

class RunWorkload : public ::testing::Test {
protected:
    RunWorkload() {
        std::ofstream(dir_ / "settings.json") << settings_text;
        paths_ = {(dir_ / "settings.json").string(), (dir_ / "out" / "result.json").string()};
    }
    Json::Value written() { return zel::ui::read_json_file(paths_.output); }

    zel::testing::temp_folder dir_;
    zel::ui::workload_paths paths_;
    test_workload workload_;
};

TEST_F(RunWorkload, SuccessfulRunWritesTheResultBeforeTearingDown) {
    zel::ui::run_workload(paths_, workload_);
    EXPECT_EQ(workload_.calls, (std::vector<std::string>{"setup", "work", "result", "teardown"}));
    EXPECT_EQ(workload_.taken.workload_name, "test_workload");
    const Json::Value d = written();
    EXPECT_EQ(d["workload"]["name"].asString(), "test_workload");
    EXPECT_EQ(d["status"]["statusCode"].asString(), "SUCCESS");
    EXPECT_EQ(d["outputs"][0u]["value"].asDouble(), 60.0);
}

TEST_F(RunWorkload, MissingSettingsFileIsAnErrorResultWithoutSetUp) {
    paths_.input = (dir_ / "absent.json").string();
    zel::ui::run_workload(paths_, workload_);
    EXPECT_EQ(workload_.calls, (std::vector<std::string>{"set_error", "result"}));
    const Json::Value d = written();
    EXPECT_EQ(d["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), "JSON file not found: " + paths_.input);
}

struct failure_case {
    const char* name;
    test_workload::step_action on_setup;
    test_workload::step_action on_work;
    std::vector<std::string> calls;
    const char* status;
    const char* message;
};

class RunWorkloadFailure : public RunWorkload, public ::testing::WithParamInterface<failure_case> {};

TEST_P(RunWorkloadFailure, RecordsTheFailureAndStillWritesTheResult) {
    const auto& c = GetParam();
    workload_.on_setup = c.on_setup;
    workload_.on_work = c.on_work;
    zel::ui::run_workload(paths_, workload_);
    EXPECT_EQ(workload_.calls, c.calls);
    const Json::Value d = written();
    EXPECT_EQ(d["status"]["statusCode"].asString(), c.status);
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), c.message);
}

using act = test_workload::step_action;
INSTANTIATE_TEST_SUITE_P(
    Cases, RunWorkloadFailure,
    ::testing::Values(
        failure_case{"aborted_while_loading", act::record_abort, act::none, {"setup", "result", "teardown"}, "CANCEL", ""},
        failure_case{"set_up_failed", act::record_error, act::none, {"setup", "result", "teardown"}, "ERROR",
                     "setup recorded"},
        failure_case{"set_up_threw", act::throw_std, act::none, {"setup", "set_error", "result"}, "ERROR", "setup threw"},
        failure_case{"work_threw", act::none, act::throw_std, {"setup", "work", "teardown", "set_error", "result"},
                     "ERROR", "work threw"},
        failure_case{"work_threw_no_std_exception", act::none, act::throw_other,
                     {"setup", "work", "teardown", "set_error", "result"}, "ERROR", "Unidentified error."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunWorkload, ThrowingTeardownDoesNotChangeTheWrittenResult) {
    workload_.teardown_throws = true;
    zel::ui::run_workload(paths_, workload_);
    EXPECT_EQ(workload_.calls, (std::vector<std::string>{"setup", "work", "result", "teardown"}));
    EXPECT_EQ(written()["status"]["statusCode"].asString(), "SUCCESS");
}

TEST_F(RunWorkload, FailureWhileBuildingTheResultIsRecordedAndWritten) {
    workload_.result_throws_once = true;
    zel::ui::run_workload(paths_, workload_);
    EXPECT_EQ(workload_.calls,
              (std::vector<std::string>{"setup", "work", "result", "teardown", "set_error", "result"}));
    EXPECT_EQ(written()["status"]["detailedMessage"].asString(), "result failed");
}

TEST_F(RunWorkload, UnwritableOutputOnTheFailurePathLeavesTheDriver) {
    std::ofstream(dir_ / "blocker") << "";
    paths_.output = (dir_ / "blocker" / "result.json").string();
    EXPECT_ANY_THROW(zel::ui::run_workload(paths_, workload_));
    // The first write failed inside the guarded block, so the workload was
    // torn down before the error was recorded.
    EXPECT_EQ(workload_.calls,
              (std::vector<std::string>{"setup", "work", "result", "teardown", "set_error", "result"}));
}

}  // namespace
