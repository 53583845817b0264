#include "engine_d3d11/content/d3d11_workload.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/zel/logging/log.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine_d3d11/content/communication.hpp"
#include "engine_d3d11/content/focus_lost.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"
#include "engine_d3d11/content/user_abort.hpp"
#include "engine_d3d11/d3d11/perf_markers.hpp"
#include "engine_d3d11/dxgi/dxgi_errors.hpp"
#include "platform/d3d11/d3d11.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32_window.hpp"

namespace {

using content::testing::captured_log;
using content::testing::scripted_contents;
using content::testing::settings_document;

class idle_link : public content::communication {
public:
    void serve(content::workload&) override {}
    bool finished() override { return true; }
    void work_extra() override {}
};

// A workload whose contents the test makes (or fails to make).
class test_workload : public content::d3d11_workload {
public:
    explicit test_workload(zel::symbol_table& symbols) : d3d11_workload(symbols) {}

    std::shared_ptr<content::d3d11_workload_contents> create_contents(
        const std::string& data_folder, const std::shared_ptr<zel::d3d11::device>& device, zel::dxgi::factory&,
        const boost::shared_ptr<zel::dxgi::adapter>& adapter) override {
        ++creations;
        folder = data_folder;
        had_device = device != nullptr;
        const LUID& luid = adapter->description().AdapterLuid;
        adapter_luid = luid.LowPart;
        if (on_create) on_create();
        made = std::make_shared<scripted_contents>();
        if (on_run) made->on_run = on_run;
        return made;
    }

    std::function<void()> on_create;
    std::function<void(scripted_contents&)> on_run;
    std::shared_ptr<scripted_contents> made;
    int creations = 0;
    std::string folder;
    bool had_device = false;
    std::uint32_t adapter_luid = 0;
};

platform::machine_description machine_with_adapters(std::initializer_list<std::uint32_t> luids) {
    platform::machine_description m = platform::machine();
    m.adapters.clear();
    for (std::uint32_t luid : luids) {
        platform::adapter_description a = platform::default_adapter();
        a.luid_low = luid;
        m.adapters.push_back(a);
    }
    return m;
}

struct WorkloadTest : ::testing::Test {
    void configure(const std::vector<std::pair<std::string, std::string>>& values) {
        ASSERT_TRUE(workload.set_settings(settings_document(values))) << workload.error_message();
    }
    std::vector<std::string> creation_calls() const {
        std::vector<std::string> calls;
        for (const auto& line : platform::d3d11::call_trace())
            if (line.rfind("D3D11CreateDevice(", 0) == 0) calls.push_back(line);
        return calls;
    }

    zel::symbol_table symbols;
    test_workload workload{symbols};
    idle_link link;
};

TEST(FeatureLevels, RunFromTheNamedLevelDownToNineOne) {
    using L = D3D_FEATURE_LEVEL;
    const struct {
        const char* name;
        std::vector<L> levels;
    } rows[] = {
        {"11_1", {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
                  D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1}},
        {"11_0", {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3,
                  D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1}},
        {"10_1", {D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2,
                  D3D_FEATURE_LEVEL_9_1}},
        {"10_0", {D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1}},
        {"9_3", {D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1}},
        {"9_2", {D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1}},
        {"9_1", {D3D_FEATURE_LEVEL_9_1}},
        {"12_0", {D3D_FEATURE_LEVEL_9_1}},
        {"10_0 ", {D3D_FEATURE_LEVEL_9_1}},
        {"", {D3D_FEATURE_LEVEL_9_1}},
    };
    for (const auto& r : rows) {
        const auto levels = content::feature_levels_from(r.name);
        EXPECT_EQ(std::vector<L>(levels.begin(), levels.end()), r.levels) << r.name;
    }
}

TEST_F(WorkloadTest, DeviceSettingsChooseDriverLevelsAndFlags) {
    const struct {
        std::vector<std::pair<std::string, std::string>> settings;
        // How the creation call begins (adapter, driver type) and ends (flags,
        // levels); the device layer itself picks levels and flags for the
        // software drivers.
        const char* call_start;
        const char* call_end;
    } rows[] = {
        {{{"use_refrast", "1"}, {"use_warp", "1"}}, "D3D11CreateDevice(null, 2, ", ""},
        {{{"use_warp", "1"}}, "D3D11CreateDevice(null, 5, ", ""},
        {{{"directx_feature_level", "10_0"}, {"debug_d3d", "+1"}},
         "D3D11CreateDevice(0x", ", 0, 2, [40960, 37632, 37376, 37120], 4)"},
        {{{"directx_feature_level", "unknown"}}, "D3D11CreateDevice(0x", ", 0, 0, [37120], 1)"},
        {{}, "D3D11CreateDevice(0x", ", 0, 0, [45312, 45056, 41216, 40960, 37632, 37376, 37120], 7)"},
    };
    for (const auto& r : rows) {
        configure(r.settings);
        platform::d3d11::scoped_call_trace trace;
        workload.init_synchronous();
        ASSERT_FALSE(workload.has_failed()) << workload.error_message();
        const auto calls = creation_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().rfind(r.call_start, 0), 0u) << calls.front();
        const std::string end = r.call_end;
        EXPECT_TRUE(calls.front().ends_with(end)) << calls.front();
    }
    EXPECT_EQ(workload.folder, "../../data");
    EXPECT_TRUE(workload.had_device);
}

TEST_F(WorkloadTest, PixSettingSwitchesGraphicsMarkersOnAndFalseLeavesThem) {
    zel::d3d11::perf::set_enabled(false);
    configure({{"pix", "0"}});
    workload.init_synchronous();
    ASSERT_FALSE(workload.has_failed()) << workload.error_message();
    EXPECT_FALSE(zel::d3d11::perf::enabled());
    configure({{"pix", "1"}});
    workload.init_synchronous();
    EXPECT_TRUE(zel::d3d11::perf::enabled());
    configure({{"pix", "0"}});
    workload.init_synchronous();
    EXPECT_TRUE(zel::d3d11::perf::enabled());
    zel::d3d11::perf::set_enabled(false);
}

TEST_F(WorkloadTest, AdapterIsChosenByLuid) {
    platform::scoped_machine machine(machine_with_adapters({7, 9}));
    configure({{"dxgi_adapter_luid", "9"}});
    workload.init_synchronous();
    ASSERT_FALSE(workload.has_failed()) << workload.error_message();
    EXPECT_EQ(workload.adapter_luid, 9u);

    configure({});
    workload.init_synchronous();
    EXPECT_EQ(workload.adapter_luid, 7u);
}

TEST_F(WorkloadTest, MissingAdapterFailsInitialisationAndWorkOnlyLogs) {
    const struct {
        std::initializer_list<std::uint32_t> adapters;
        const char* luid;
        const char* error;
    } rows[] = {
        {{7}, "42", "No DXGI adapter with given luid found: 42"},
        {{7}, "-5", "No DXGI adapter with given luid found: -5"},
        {{}, "0", "No DXGI adapter found"},
    };
    for (const auto& r : rows) {
        platform::scoped_machine machine(machine_with_adapters(r.adapters));
        test_workload target(symbols);
        ASSERT_TRUE(target.set_settings(settings_document({{"dxgi_adapter_luid", r.luid}})));
        captured_log log;
        target.init_synchronous();
        EXPECT_TRUE(target.has_failed());
        EXPECT_EQ(target.error_message(), r.error);
        EXPECT_EQ(target.creations, 0);
        EXPECT_TRUE(log.contains(r.error));

        target.work(link);
        EXPECT_TRUE(log.contains(
            "d3d11_workload::work(): Unable to work, because content was not succesfully initialized."));
        EXPECT_TRUE(target.has_failed());
        EXPECT_EQ(target.error_message(), r.error);
        EXPECT_EQ(target.results().text, content::default_result_document);
    }
}

TEST_F(WorkloadTest, ASucceedingInitialisationClearsAnEarlierFailure) {
    platform::scoped_machine machine(machine_with_adapters({7}));
    configure({{"dxgi_adapter_luid", "42"}});
    workload.init_synchronous();
    ASSERT_TRUE(workload.has_failed());
    configure({{"dxgi_adapter_luid", "7"}});
    workload.init_synchronous();
    EXPECT_FALSE(workload.has_failed());
    EXPECT_NE(workload.contents(), nullptr);
}

TEST_F(WorkloadTest, ContentCreationFailuresBecomeFlagsAndTexts) {
    const struct {
        std::function<void()> thrown;
        bool failed, cancelled;
        const char* error;
    } rows[] = {
        {[] { throw content::user_abort("User abort"); }, false, true, "Aborted by user"},
        {[] { throw content::focus_lost("Window was closed"); }, true, false, "Window was closed"},
        {[] { throw zel::dxgi::create_swap_chain_status_occluded(DXGI_STATUS_OCCLUDED, "IDXGIFactory::CreateSwapChain"); }, true, false,
         "Full-screen mode is unavailable. Close all background programs."},
        {[] { throw std::runtime_error("no scene"); }, true, false, "no scene"},
        {[] { throw 3; }, true, false, "Unknown exception"},
    };
    for (const auto& r : rows) {
        test_workload target(symbols);
        target.on_create = r.thrown;
        target.init_synchronous();
        EXPECT_EQ(target.has_failed(), r.failed) << r.error;
        EXPECT_EQ(target.is_cancelled(), r.cancelled) << r.error;
        EXPECT_EQ(target.error_message(), r.error);
        EXPECT_EQ(target.contents(), nullptr);
        EXPECT_EQ(target.results().text, content::default_result_document);
    }
}

TEST_F(WorkloadTest, WorkTakesTheOutcomeOfTheContents) {
    const struct {
        std::function<void(scripted_contents&)> run;
        bool failed, cancelled;
        const char* error;
        const char* text;  // null: the record's text is the default one
    } rows[] = {
        {[](scripted_contents& c) { c.record.text = "<r/>"; }, false, false, "N/A", "<r/>"},
        {[](scripted_contents& c) { c.cancelled = true; }, false, true, "N/A", nullptr},
        {[](scripted_contents& c) {
             c.record.failed = true;
             c.record.error = "broken scene";
         },
         true, false, "broken scene", nullptr},
        {[](scripted_contents&) { throw content::user_abort("User abort"); }, false, true, "Aborted by user", nullptr},
        {[](scripted_contents&) { throw content::focus_lost("window_focus_lost: Display resolution changed"); }, true,
         false, "window_focus_lost", nullptr},
        {[](scripted_contents&) { throw std::runtime_error("device removed"); }, true, false, "device removed",
         nullptr},
        {[](scripted_contents&) { throw 1; }, true, false, "Unknown exception", nullptr},
    };
    for (const auto& r : rows) {
        test_workload target(symbols);
        target.on_run = r.run;
        target.init_synchronous();
        ASSERT_FALSE(target.has_failed()) << target.error_message();
        BOOL before = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &before, 0);
        target.work(link);
        BOOL after = !before;
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &after, 0);
        EXPECT_EQ(after, before) << r.error;
        EXPECT_EQ(target.made->runs, 1);
        EXPECT_EQ(target.has_failed(), r.failed) << r.error;
        EXPECT_EQ(target.is_cancelled(), r.cancelled) << r.error;
        if (r.failed || r.cancelled) {
            EXPECT_EQ(target.error_message(), r.error);
        }
        EXPECT_EQ(target.results().text, r.text ? r.text : content::default_result_document) << r.error;
    }
}

TEST_F(WorkloadTest, CancelReachesTheContentsAndTheRunDecidesAgain) {
    workload.init_synchronous();
    ASSERT_NE(workload.made, nullptr);
    workload.cancel();
    EXPECT_TRUE(workload.is_cancelled());
    EXPECT_EQ(workload.made->cancels, 1);
    workload.work(link);
    EXPECT_FALSE(workload.is_cancelled());
    workload.finish();
    EXPECT_TRUE(workload.finish_requested());
    workload.deinit();
    EXPECT_EQ(workload.contents(), nullptr);
    EXPECT_EQ(workload.device(), nullptr);
    EXPECT_EQ(workload.results().text, content::default_result_document);
}

TEST_F(WorkloadTest, BroadcastsTheRunStateAlsoAfterFailures) {
    configure({{"window_message_id", "77"}, {"dxgi_adapter_luid", "42"}});
    platform::win32::clear_notify_messages();
    workload.init_synchronous();
    ASSERT_TRUE(workload.has_failed());
    workload.work(link);
    configure({{"window_message_id", "-2"}});
    workload.init_synchronous();
    workload.on_run = nullptr;
    workload.made->on_run = [](scripted_contents&) { throw std::runtime_error("lost"); };
    workload.work(link);
    const auto sent = platform::win32::notify_messages();
    ASSERT_EQ(sent.size(), 8u);
    const LPARAM states[] = {0, 1, 2, 3, 0, 1, 2, 3};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_TRUE(sent[i].broadcast);
        EXPECT_EQ(sent[i].name, "OrbelkW8Message");
        EXPECT_EQ(sent[i].message, workload.message_id());
        EXPECT_EQ(sent[i].w_param, i < 4 ? 77u : 0xFFFFFFFEu);
        EXPECT_EQ(sent[i].l_param, states[i]);
    }
}

TEST_F(WorkloadTest, SettingsThatDoNotParseOrConvertAreRefused) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"\r\nx", "No document element found"},
        {"\r\n<settings><setting>", "Start-end tags mismatch"},
        {"", "No document element found"},
    };
    for (const auto& r : rows) {
        test_workload target(symbols);
        EXPECT_FALSE(target.set_settings(r.text)) << r.text;
        EXPECT_EQ(target.error_message(), r.error);
        EXPECT_FALSE(target.has_failed());
    }
    test_workload target(symbols);
    EXPECT_FALSE(target.set_settings(settings_document({{"window_message_id", "abc"}})));
    EXPECT_EQ(target.error_message(), "bad lexical cast: source type value could not be interpreted as target");
    EXPECT_FALSE(target.has_failed());
    EXPECT_TRUE(target.set_settings(settings_document({{"window_message_id", "5"}})));
}

TEST_F(WorkloadTest, AnUnconvertibleDeviceSettingFailsInitialisation) {
    configure({{"use_warp", "true"}});
    workload.init_synchronous();
    EXPECT_TRUE(workload.has_failed());
    EXPECT_EQ(workload.error_message(), "bad lexical cast: source type value could not be interpreted as target");
}

TEST_F(WorkloadTest, DebugLogTakesTheFirstFreeNumberAndEndsWithDeinit) {
    zel::testing::temp_folder folder;
    std::ofstream(folder / "WorkloadDebugLog.html") << "old";
    std::ofstream(folder / "WorkloadDebugLog1.html") << "old";
    configure({{"enable_debug_log", "1"}, {"log_path", folder.path().string()}});
    workload.init_synchronous();
    ASSERT_FALSE(workload.has_failed()) << workload.error_message();
    const auto log_file = folder / "WorkloadDebugLog2.html";
    ASSERT_TRUE(std::filesystem::exists(log_file));
    workload.deinit();
    const auto size = std::filesystem::file_size(log_file);
    EXPECT_GT(size, 0u);
    zel::logging::log("after the log ended");
    EXPECT_EQ(std::filesystem::file_size(log_file), size);
}

}  // namespace
