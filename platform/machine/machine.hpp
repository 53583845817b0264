#pragma once
// The describable machine behind every stand-in. By default it describes the
// machine the program runs on; a test changes the description through this
// API, and a program run can load it from the JSON file named by the
// environment variable PLATFORM_MACHINE.
#include <filesystem>
#include <string>

namespace platform {

struct machine_description {
    // Root of the sysfs tree the processor topology is read from; tests point
    // it at a fake tree to describe other processors.
    std::filesystem::path sysfs_root = "/sys";
    // The computer name reported to programs; empty means the host name.
    std::string computer_name;
};

// The process-wide description, loaded from PLATFORM_MACHINE on first use.
machine_description& machine();

// Reads a description from a JSON document, e.g.
//   { "sysfs_root": "/tmp/fake-sys", "computer_name": "BENCH-01" }
// Unknown keys are ignored so that later stand-ins can add their own.
// Throws std::runtime_error naming the file when it cannot be read or parsed.
machine_description load_machine_description(const std::filesystem::path& file);

// Puts the default description back (the environment is read again).
void reset_machine();

}  // namespace platform
