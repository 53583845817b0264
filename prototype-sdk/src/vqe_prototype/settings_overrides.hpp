#pragma once
// Command-line overrides: "--key.with.dots=value".
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vqe_prototype {

struct argument {
    std::string key;
    std::string value;
};

// The key and value of "--key" or "--key=value"; anything else (a single-dash
// option too) gives an empty key and value.
argument parse_argument(const std::string& text);

// The overrides as one object: each key's dots nest (an all-digit segment
// indexes an array, "-" appends), each value is the JSON its text parses to,
// else that text as a string, and true when there is no value. A later
// override of a key replaces an earlier one. Arguments without a key are
// ignored, each logged as "Ignored argument: " and the argument. An index
// above 65535 throws std::runtime_error "Array index above 65535 in
// argument: " and the argument.
nlohmann::json parse_overrides(std::vector<std::string>::const_iterator first,
                               std::vector<std::string>::const_iterator last);

}  // namespace vqe_prototype
