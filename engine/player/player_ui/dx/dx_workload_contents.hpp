#pragma once
// What a Direct3D 12 workload runs: the test it created in set-up.
#include "engine/zel/ui/workload_result.hpp"

namespace player::ui {

class dx_workload_contents {
public:
    virtual ~dx_workload_contents() = default;
    // Asks a running content to stop.
    virtual void abort() = 0;
    // Runs the content to its end.
    virtual void run() = 0;
    // The record the content writes its results into.
    virtual zel::ui::workload_result& result() = 0;
};

}  // namespace player::ui
