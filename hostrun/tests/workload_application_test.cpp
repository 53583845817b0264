#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/json_file.hpp"
#include "engine/zel/ui/run_workload.hpp"
#include "hostrun/tolvi_workload.hpp"
#include "hostrun/workload_application.hpp"

namespace {

class recording_listener : public zel::ui::settings_listener {
public:
    void on_data_folder(const std::string& path) override { calls.push_back("folder " + path); }
    void on_archive(const std::string& name) override { calls.push_back("archive " + name); }
    std::vector<std::string> calls;
};

// The shared test settings with the data folder and archive keys set.
std::string settings_file(const std::filesystem::path& folder, const std::string& relative_dat_folder,
                          const std::string& ux_dat_path) {
    Json::Value settings = zel::ui::read_json_file(
        (std::filesystem::path(PROJECT_SOURCE_DIR) / "engine/player/player_ui/dx/tests/data/settings.json").string());
    settings["relative_dat_folder"] = relative_dat_folder;
    if (!ux_dat_path.empty()) settings["ux_dat_path"] = ux_dat_path;
    const std::filesystem::path path = folder / "settings.json";
    std::ofstream(path) << settings;
    return path.string();
}

TEST(WorkloadApplication, TheWorkloadTellsTheApplicationWhereTheSettingsPutTheContent) {
    ::testing::internal::CaptureStdout();
    hostrun::workload_application app(nullptr, "selvane_workload", {"tolvi"});
    ::testing::internal::GetCapturedStdout();
    struct content_case {
        const char* relative_dat_folder;
        const char* ux_dat_path;
        std::vector<std::string> told;
    };
    const content_case cases[] = {
        {"", "", {"folder ../.."}},
        {"moved/content", "ux.dat", {"folder moved/content", "archive ux.dat"}},
    };
    for (const content_case& c : cases) {
        SCOPED_TRACE(c.relative_dat_folder);
        zel::testing::temp_folder dir;
        recording_listener listener;
        const std::shared_ptr<zel::ui::workload> made = app.create_workload(listener);
        ASSERT_EQ(dynamic_cast<hostrun::tolvi_workload&>(*made).listener(), &listener);
        const zel::ui::workload_paths paths{settings_file(dir.path(), c.relative_dat_folder, c.ux_dat_path),
                                            (dir / "result.json").string()};
        zel::ui::run_workload(paths, *made);
        EXPECT_EQ(listener.calls, c.told);
        const Json::Value result = zel::ui::read_json_file(paths.output);
        EXPECT_EQ(result["status"]["detailedMessage"].asString(), hostrun::tolvi_workload::missing_test_message);
    }
    // Given the application's own listener, the shell's file system hears it.
    const std::shared_ptr<zel::ui::workload> shell_made = app.create_workload(app.listener());
    EXPECT_EQ(dynamic_cast<hostrun::tolvi_workload&>(*shell_made).listener(), &app.file_system());
}

}  // namespace
