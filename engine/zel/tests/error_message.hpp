#pragma once
// The message of the engine error an action raises, or "(no error)", so a
// table of cases can compare messages in one line.
#include <functional>
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::testing {

inline std::string error_message(const std::function<void()>& action) {
    try {
        action();
    } catch (const exceptions::contextual_exception& e) {
        return e.message();
    }
    return "(no error)";
}

}  // namespace zel::testing
