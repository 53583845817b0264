#pragma once
// The link through which a host drives a workload.

namespace content {

class workload;

class communication {
public:
    virtual ~communication() = default;
    // Reads and executes commands for a while; returns when there is nothing
    // more to do now.
    virtual void serve(workload& target) = 0;
    // True when serving must stop for good.
    virtual bool finished() = 0;
    virtual void work_extra() = 0;
};

}  // namespace content
