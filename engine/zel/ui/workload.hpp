#pragma once
// A workload as the run driver sees it. Implementations record their own
// failures in their result instead of throwing from setup and work.
#include <memory>
#include <string>

#include "engine/zel/ui/workload_result.hpp"
#include "engine/zel/ui/workload_settings.hpp"

namespace zel::ui {

class workload {
public:
    virtual ~workload() = default;

    virtual void setup(const workload_settings& settings) = 0;
    virtual void work() = 0;
    virtual void teardown() = 0;
    // Marks the run aborted and asks running content to stop.
    virtual void abort() = 0;
    // Marks the run failed with the message.
    virtual void set_error(const std::string& message) = 0;
    virtual bool is_aborted() = 0;
    virtual bool has_failed() = 0;
    virtual void mark() = 0;
    // A new copy of the run's record.
    virtual std::unique_ptr<workload_result> result() = 0;

protected:
    bool marked = false;
};

}  // namespace zel::ui
