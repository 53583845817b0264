#pragma once
// The outline of every run: settings, set-up, work, result document,
// tear-down. The host always gets a result file, also after a failure.
#include <string>

#include "engine/zel/ui/workload.hpp"

namespace zel::ui {

struct workload_paths {
    std::string input;   // settings document, UTF-8
    std::string output;  // result document, UTF-8
};

// Throws only when writing the result document fails after a failure.
void run_workload(const workload_paths& paths, workload& w);

// Tear-down whose exceptions are swallowed: the result is already written.
void teardown_quietly(workload& w) noexcept;

}  // namespace zel::ui
