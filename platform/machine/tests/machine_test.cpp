#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/machine/machine.hpp"

namespace {

TEST(MachineDescription, LoadsFromJsonAndIgnoresUnknownKeys) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_test.json";
    std::ofstream(file) << R"({"sysfs_root": "/tmp/fake", "computer_name": "BENCH-01", "later_key": [1, 2]})";
    const auto d = platform::load_machine_description(file);
    EXPECT_EQ(d.sysfs_root, "/tmp/fake");
    EXPECT_EQ(d.computer_name, "BENCH-01");
}

TEST(MachineDescription, BadFilesAreClearErrors) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_bad.json";
    std::ofstream(file) << "{ not json";
    EXPECT_THROW(platform::load_machine_description(file), std::runtime_error);
    EXPECT_THROW(platform::load_machine_description("/no/such/file.json"), std::runtime_error);
}

TEST(MachineDescription, TheEnvironmentNamesTheDescription) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "machine_env.json";
    std::ofstream(file) << R"({"computer_name": "FROM-ENV"})";
    setenv("PLATFORM_MACHINE", file.c_str(), 1);
    platform::reset_machine();
    EXPECT_EQ(platform::machine().computer_name, "FROM-ENV");
    unsetenv("PLATFORM_MACHINE");
    platform::reset_machine();
    EXPECT_EQ(platform::machine().sysfs_root, "/sys");
}

}  // namespace
