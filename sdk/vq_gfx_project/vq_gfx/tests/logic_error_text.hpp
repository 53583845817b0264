#pragma once
// Interface operations an implementation lacks throw std::logic_error with a
// fixed text; tests compare it.
#include <functional>
#include <stdexcept>
#include <string>

namespace vq_gfx::testing {

// The logic_error text of `f`, or "" when it does not throw one.
inline std::string logic_error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "";
}

}  // namespace vq_gfx::testing
