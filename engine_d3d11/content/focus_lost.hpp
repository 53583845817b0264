#pragma once
// Raised when the desktop takes the window away from a run (closed window,
// display change, lost focus); the workload turns it into a failed run.
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace content {

class focus_lost : public zel::exceptions::contextual_exception {
public:
    explicit focus_lost(std::string message) { set_message(std::move(message)); }
};

}  // namespace content
