#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "prototype-sdk/src/vqe_prototype/log_file.hpp"
#include "prototype-sdk/src/vqe_prototype/logger.hpp"

namespace fs = std::filesystem;

namespace {

// 2024-03-03 14:05:09 UTC.
const auto fixed_clock = std::chrono::system_clock::time_point(std::chrono::seconds(1709474709));

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vqe_log_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        vq_std::create_logger();
    }
    void TearDown() override {
        vq_std::destroy_logger();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

TEST(Logger, WithoutAHubLoggingDoesNothing) {
    vq_std::log(vq_std::log_level::error, "dropped");
    EXPECT_EQ(vq_std::add_log_callback([](vq_std::log_level, const std::string&) {}), -1);
    vq_std::remove_log_callback(0);
    vq_std::destroy_logger();
}

TEST(Logger, CallsCallbacksInTheOrderAddedWithIdsFromZero) {
    vq_std::create_logger();
    std::vector<std::string> calls;
    const auto recorder = [&](const char* name) {
        return [&calls, name](vq_std::log_level level, const std::string& message) {
            calls.push_back(std::string(name) + " " + vq_std::log_level_text(level) + " " + message);
        };
    };
    EXPECT_EQ(vq_std::add_log_callback(recorder("first")), 0);
    EXPECT_EQ(vq_std::add_log_callback(recorder("second")), 1);
    EXPECT_EQ(vq_std::add_log_callback(recorder("third")), 2);
    vq_std::log(vq_std::log_level::info, "one");
    vq_std::remove_log_callback(1);
    vq_std::remove_log_callback(17);  // not registered: nothing changes
    vq_std::log(vq_std::log_level::critical, "two");
    EXPECT_EQ(vq_std::add_log_callback(recorder("fourth")), 3);  // ids are never reused
    vq_std::destroy_logger();
    vq_std::log(vq_std::log_level::info, "after");
    EXPECT_EQ(calls, (std::vector<std::string>{"first INFO one", "second INFO one", "third INFO one",
                                               "first CRITICAL two", "third CRITICAL two"}));
}

TEST(Logger, ACallbacksExceptionReachesTheCallerAndReleasesTheLock) {
    vq_std::create_logger();
    int calls = 0;
    vq_std::add_log_callback([&](vq_std::log_level, const std::string&) {
        if (++calls == 1) throw std::runtime_error("disk gone");
    });
    EXPECT_THROW(vq_std::log(vq_std::log_level::info, "x"), std::runtime_error);
    // Another thread can still log: the hub's lock was released.
    std::thread([] { vq_std::log(vq_std::log_level::info, "y"); }).join();
    EXPECT_EQ(calls, 2);
    vq_std::destroy_logger();
}

TEST_F(LogFile, WritesLinesAtOrAboveTheMinimumLevel) {
    fs::path path;
    {
        vq_std::log_file file(folder_, vq_std::log_level::info, fixed_clock);
        path = file.path();
        vq_std::log(vq_std::log_level::debug, "Rendering contents");
        vq_std::log(vq_std::log_level::info, "Initializing window");
        // Flushed at once: on disk before log returns.
        EXPECT_EQ(contents(path), "INFO: Initializing window\n");
        vq_std::log(vq_std::log_level::warning, "");
        vq_std::log(vq_std::log_level::error, "two\nlines");
        vq_std::log(static_cast<vq_std::log_level>(5), "not a level");
        vq_std::log(static_cast<vq_std::log_level>(-1), "not a level either");
    }
    vq_std::log(vq_std::log_level::critical, "after the file is gone");
    EXPECT_EQ(path, folder_ / "log_20240303140509.txt");
    EXPECT_EQ(contents(path), "INFO: Initializing window\nWARNING: \nERROR: two\nlines\n");
}

TEST_F(LogFile, CreatesAMissingFolderChainAndNamesTheFileByUtcTime) {
    const fs::path deep = folder_ / "one" / "two" / "three";
    EXPECT_EQ(vq_std::make_log_file_path(deep, fixed_clock), (deep / "log_20240303140509.txt").string());
    EXPECT_TRUE(fs::is_directory(deep));
    vq_std::log_file file(deep, vq_std::log_level::debug, fixed_clock);
    EXPECT_TRUE(fs::is_regular_file(file.path()));
}

TEST_F(LogFile, ASecondRunInTheSameSecondKeepsTheFirstLog) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "log_20240303140509.txt") << "INFO: first run\n";
    {
        vq_std::log_file second(folder_, vq_std::log_level::debug, fixed_clock);
        vq_std::log_file third(folder_, vq_std::log_level::debug, fixed_clock);
        EXPECT_EQ(second.path(), folder_ / "log_20240303140509_1.txt");
        EXPECT_EQ(third.path(), folder_ / "log_20240303140509_2.txt");
        vq_std::log(vq_std::log_level::info, "later run");
    }
    EXPECT_EQ(contents(folder_ / "log_20240303140509.txt"), "INFO: first run\n");
    EXPECT_EQ(contents(folder_ / "log_20240303140509_1.txt"), "INFO: later run\n");
    EXPECT_EQ(contents(folder_ / "log_20240303140509_2.txt"), "INFO: later run\n");
}

TEST_F(LogFile, FailuresThrowNamingThePathAndRegisterNothing) {
    // A folder that exists as a file cannot be created.
    fs::create_directories(folder_);
    std::ofstream(folder_ / "taken") << "x";
    EXPECT_THROW(vq_std::log_file(folder_ / "taken" / "logs", vq_std::log_level::info, fixed_clock),
                 fs::filesystem_error);

    // Nobody, the superuser included, creates files in the process folder.
    const fs::path unwritable = "/proc/self";
    try {
        vq_std::log_file file(unwritable, vq_std::log_level::info, fixed_clock);
        ADD_FAILURE() << "a log file that cannot be created was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((unwritable / "log_20240303140509.txt").string()), std::string::npos)
            << e.what();
    }
    // No callback was left behind: the next one added gets the first id.
    EXPECT_EQ(vq_std::add_log_callback([](vq_std::log_level, const std::string&) {}), 0);
}

}  // namespace
