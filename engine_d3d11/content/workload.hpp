#pragma once
// The host-driven workload. Operations never throw: failures and cancels are
// recorded and read back through has_failed, is_cancelled and error_message.
#include <string>

#include "engine_d3d11/content/workload_result_record.hpp"

namespace content {

class communication;

class workload {
public:
    virtual ~workload() = default;
    virtual void init_synchronous() = 0;
    virtual void init() = 0;
    virtual void work(communication& link) = 0;
    virtual void deinit() = 0;
    virtual void cancel() = 0;
    virtual void finish() = 0;
    // The record of the last run; the default record while there are no
    // contents.
    virtual workload_result_record results() = 0;
    // False with error_message set when the settings document is unusable.
    virtual bool set_settings(const std::string& text) = 0;
    virtual bool has_failed() const = 0;
    virtual bool is_cancelled() const = 0;
    virtual std::string error_message() const = 0;
};

}  // namespace content
