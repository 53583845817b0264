#pragma once
// Raised when the user stops a run (escape, closing the window while
// loading); the workload turns it into a cancelled run.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace content {

class user_abort : public zel::exceptions::contextual_exception {
public:
    explicit user_abort(std::string message) { set_message(std::move(message)); }
};

}  // namespace content
