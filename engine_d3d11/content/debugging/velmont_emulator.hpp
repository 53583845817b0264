#pragma once
// Runs a test without the host: reads the settings document a host would
// send from a file, drives the workload through one run in the host's
// order and writes the result document to "emulator_result.xml".
#include <string>

#include "engine_d3d11/content/communication.hpp"

namespace content::debugging {

class velmont_emulator : public communication {
public:
    explicit velmont_emulator(std::string settings_file);

    // One emulated run. Every failure leaves as an exception; a cancelled
    // run also ends the emulation, since running again would only be
    // cancelled again.
    void serve(workload& target) override;
    bool finished() override { return finished_; }
    void work_extra() override {}

private:
    bool finished_ = false;
    std::string settings_file_;
};

// Where the result goes: the working folder, else the folder "temp" at the
// root of the file system.
inline constexpr const char* emulator_result_file = "emulator_result.xml";
inline constexpr const char* emulator_fallback_result_file = "/temp/emulator_result.xml";

}  // namespace content::debugging
