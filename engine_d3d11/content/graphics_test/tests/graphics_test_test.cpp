#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_d3d11/content/graphics_test/graphics_test_application.hpp"
#include "engine_d3d11/content/graphics_test/graphics_test_workload.hpp"
#include "engine_d3d11/content/tests/workload_test_support.hpp"

namespace {

using content::graphics_test::contents_unavailable_text;

class recording_listener : public content::settings_listener {
public:
    void on_archive(const std::string& path) override { archives.push_back(path); }
    std::vector<std::string> archives;
};

TEST(GraphicsTestWorkload, MountsTheHostsArchiveThenReportsMissingContents) {
    const struct {
        const char* ux_dat_path;  // null: not set
        std::vector<std::string> mounted;
    } rows[] = {
        {nullptr, {}},
        {"", {}},
        {"extra/ux.dat", {"extra/ux.dat"}},
    };
    for (const auto& r : rows) {
        zel::symbol_table symbols;
        recording_listener listener;
        content::graphics_test::graphics_test_workload workload(symbols, &listener);
        std::vector<std::pair<std::string, std::string>> settings;
        if (r.ux_dat_path) settings.emplace_back("ux_dat_path", r.ux_dat_path);
        ASSERT_TRUE(workload.set_settings(content::testing::settings_document(settings)));
        workload.init_synchronous();
        EXPECT_TRUE(workload.has_failed());
        EXPECT_EQ(workload.error_message(), contents_unavailable_text);
        EXPECT_EQ(listener.archives, r.mounted);
        EXPECT_EQ(workload.contents(), nullptr);
        EXPECT_EQ(workload.results().text, content::default_result_document);
    }
}

TEST(GraphicsTestWorkload, RunsWithoutAListener) {
    zel::symbol_table symbols;
    content::graphics_test::graphics_test_workload workload(symbols, nullptr);
    ASSERT_TRUE(workload.set_settings(content::testing::settings_document({{"ux_dat_path", "ux.dat"}})));
    workload.init_synchronous();
    EXPECT_EQ(workload.error_message(), contents_unavailable_text);
}

TEST(GraphicsTestApplication, ServesItsWorkloadOverTheHostLink) {
    content::graphics_test::graphics_test_application application({});
    EXPECT_EQ(application.name(), "graphics_test");
    std::istringstream in("singleinit\nexit\n");
    std::ostringstream out;
    EXPECT_EQ(application.run(in, out), 0);
    EXPECT_EQ(out.str(), std::string("1 Ready\n100 SingleInitBegin\n103 ") + contents_unavailable_text + "\n1000 Bye\n");
}

}  // namespace
