#pragma once
// Validation of the settings document against the merged schema (JSON Schema
// draft 4, strict types, every error collected).
#include <string>

#include <nlohmann/json.hpp>

namespace vqe_prototype {

struct validation_result {
    bool valid = false;
    // "Settings validation failed. Errors:" and a line break, then per error
    // its description, a line break, "Context: " with the context entries
    // joined by ", ", and two line breaks. Empty when valid.
    std::string report;
};

validation_result validate_settings(const nlohmann::json& settings, const nlohmann::json& schema);

}  // namespace vqe_prototype
