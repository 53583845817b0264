#include "engine_d3d11/content/application.hpp"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/zel/archive_writer.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/tests/loose_files.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine_d3d11/content/communication.hpp"

namespace {

class idle_workload : public content::workload {
public:
    void init_synchronous() override {}
    void init() override {}
    void work(content::communication&) override {}
    void deinit() override {}
    void cancel() override {}
    void finish() override {}
    content::workload_result_record results() override { return {}; }
    bool set_settings(const std::string&) override { return true; }
    bool has_failed() const override { return false; }
    bool is_cancelled() const override { return false; }
    std::string error_message() const override { return {}; }
};

class test_application : public content::application {
public:
    explicit test_application(const std::vector<std::string>& arguments, bool fail = false)
        : application("graphics_test", arguments), fail_(fail) {}
    std::shared_ptr<content::workload> create_workload(content::settings_listener&) override {
        if (fail_) throw std::runtime_error("no workload");
        return std::make_shared<idle_workload>();
    }

private:
    bool fail_;
};

TEST(Application, ServesTheHostAfterReady) {
    const struct {
        std::vector<std::string> arguments;
        const char* input;
        int status;
        const char* output;
    } rows[] = {
        {{}, "status\nexit\nstatus\n", 0, "1 Ready\n500 Status\n1000 Bye\n"},
        {{"--help"}, "exit\n", 0, "1 Ready\n1000 Bye\n"},
        {{"loose", "words"}, "", 0, "1 Ready\n"},
        {{}, "\nwatchdog\nstatus\n", -1,
         "1 Ready\n801 bad lexical cast: source type value could not be interpreted as target\n"},
    };
    for (const auto& r : rows) {
        test_application app(r.arguments);
        std::istringstream in(r.input);
        std::ostringstream out;
        EXPECT_EQ(app.run(in, out), r.status) << r.input;
        EXPECT_EQ(out.str(), r.output) << r.input;
    }
}

TEST(Application, AFailedWorkloadCreationEndsWithMinusOneAndNoOutput) {
    test_application app({}, true);
    std::istringstream in("exit\n");
    std::ostringstream out;
    EXPECT_EQ(app.run(in, out), -1);
    EXPECT_EQ(out.str(), "");
}

TEST(Application, EmulatesTheHostFromASettingsFile) {
    zel::testing::temp_folder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::ofstream("velmont_emulator_settings.txt") << "<settings/>";
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool result_written;
    } rows[] = {
        {{"--emulate=absent.txt"}, -1, false},
        {{"--emulate"}, 0, true},
    };
    for (const auto& r : rows) {
        test_application app(r.arguments);
        std::istringstream in("exit\n");
        std::ostringstream out;
        EXPECT_EQ(app.run(in, out), r.status) << r.arguments[0];
        EXPECT_EQ(out.str(), "") << r.arguments[0];
        EXPECT_EQ(std::filesystem::exists("emulator_result.xml"), r.result_written) << r.arguments[0];
    }
    std::filesystem::current_path(previous);
}

TEST(Application, ReadsTheCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        const char* emulate;  // null: not given
    } rows[] = {
        {{"--emulate"}, "velmont_emulator_settings.txt"},
        {{"-e"}, "velmont_emulator_settings.txt"},
        {{"--emulate=run.txt"}, "run.txt"},
        {{"-erun.txt"}, "run.txt"},
        {{"--emulate", "run.txt"}, "velmont_emulator_settings.txt"},
        {{"--help", "x"}, nullptr},
    };
    for (const auto& r : rows) {
        test_application app(r.arguments);
        if (r.emulate)
            EXPECT_EQ(app.options()["emulate"].as<std::string>(), r.emulate);
        else
            EXPECT_EQ(app.options().count("emulate"), 0u);
    }
    for (const std::vector<std::string>& rejected :
         {std::vector<std::string>{"--bogus"}, {"--help=1"}, {"-x"}}) {
        EXPECT_THROW(test_application app(rejected), std::exception) << rejected[0];
    }
}

TEST(Application, DataFolderLiesTwoFoldersAboveTheStart) {
    test_application app({});
    auto& files = dynamic_cast<content::application::filesystem_initializer&>(app.listener());
    EXPECT_EQ(files.data_folder(), (boost::filesystem::initial_path() / "../..").lexically_normal().string());
    EXPECT_TRUE(files.archives().empty());
    files.on_archive("missing.dat");
    EXPECT_TRUE(files.archives().empty());
}

TEST(Application, ArchivesTwoFoldersAboveTheStartSwitchLooseFilesOff) {
    const struct {
        std::vector<std::string> archives;
    } rows[] = {{{}}, {{"data0001.dat"}}, {{"data0002.dat"}}, {{"data0001.dat", "data0002.dat"}}};
    for (const auto& r : rows) {
        zel::testing::temp_folder root;
        const auto start = root / "a" / "b";
        std::filesystem::create_directories(start);
        for (const auto& name : r.archives) {
            zel::archive_writer writer;
            writer.add("inside.txt", "archived");
            writer.write((root / name).string());
        }
        zel::testing::scoped_loose_files loose(true);
        {
            content::application::filesystem_initializer files(start.string());
            EXPECT_EQ(files.data_folder(), root.path().string());
            EXPECT_EQ(files.archives().size(), r.archives.size());
            EXPECT_EQ(zel::allow_loose_files, r.archives.empty());
            EXPECT_EQ(zel::file_exists((root / "inside.txt").string()), !r.archives.empty());

            // One more archive named by the host leaves the switch alone.
            zel::archive_writer writer;
            writer.add("extra.txt", "x");
            writer.write((root / "sub" / "ux.dat").string());
            zel::allow_loose_files = true;
            files.on_archive("sub/ux.dat");
            EXPECT_EQ(files.archives().size(), r.archives.size() + 1);
            EXPECT_TRUE(zel::allow_loose_files);
            EXPECT_TRUE(zel::file_exists((root / "extra.txt").string()));
        }
        EXPECT_FALSE(zel::file_exists((root / "extra.txt").string()));
    }
}

TEST(Application, AnArchiveThatCannotBeOpenedFailsTheStart) {
    zel::testing::temp_folder root;
    std::filesystem::create_directories(root / "a" / "b");
    std::ofstream(root / "data0002.dat") << "not an archive";
    zel::testing::scoped_loose_files loose(true);
    EXPECT_THROW(content::application::filesystem_initializer((root / "a" / "b").string()), std::exception);
}

}  // namespace
