#pragma once
// The general engine error: a message and optionally one first context.
#include <memory>
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::exceptions {

class any_error : public contextual_exception {
public:
    explicit any_error(const char* message);
    explicit any_error(const std::string& message);
    explicit any_error(std::string&& message);
    any_error(const std::shared_ptr<context>& c, const char* message);
    any_error(const std::shared_ptr<context>& c, std::string&& message);
    any_error(const any_error&) = default;
};

// Fixed-text errors raised from several places.
[[noreturn]] void raise_light_mutex_construction_failed();  // "light_mutex construction failed"
[[noreturn]] void raise_scoped_lock_construction_failed();  // "scoped_lock construction failed"
[[noreturn]] void raise_value_not_found_in_registry();      // "Value not found in registry."

}  // namespace zel::exceptions
