#pragma once
// The SDK throws std::runtime_error with exact texts; tests compare them.
#include <stdexcept>
#include <string>

namespace vq_shared::testing {

// The runtime_error text of `f`, or "" when it does not throw one.
template <typename F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

}  // namespace vq_shared::testing
