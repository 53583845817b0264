#pragma once
// What an engine thread runs: its main loop, and how it reports a failure.
#include <string>

namespace zel::concurrent {

class thread_front {
public:
    virtual ~thread_front() = default;
    // The thread's main loop; returns when the front is stopped.
    virtual void run() = 0;
    virtual void stop() = 0;
    virtual bool has_failed() const = 0;
    virtual std::string exception_type() const = 0;
    virtual std::string exception_what() const = 0;
};

}  // namespace zel::concurrent
