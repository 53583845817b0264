#pragma once
// The test a Direct3D 11 workload runs, made by the workload's
// create_contents once the device exists.
#include "engine_d3d11/content/workload_result_record.hpp"

namespace content {

class d3d11_workload_contents {
public:
    virtual ~d3d11_workload_contents() = default;
    // Asks a running `run` to stop soon; callable between runs too.
    virtual void cancel() = 0;
    virtual bool was_cancelled() const = 0;
    // Plays the whole test and fills the record `result` returns. Failures
    // go into that record; user_abort and focus_lost may also leave it.
    virtual void run() = 0;
    virtual const workload_result_record& result() const = 0;
};

}  // namespace content
