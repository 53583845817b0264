#pragma once
// Reading the optional keys of a definition document. A value that does not
// decode is an error naming the key, the value and the definition, never a
// silent default: "halve_count: lots" or "match_recursive: maybe" would
// otherwise convert something other than what the author asked for.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace assetsmith {

// Which definition a value belongs to, for the messages that name it.
struct definition_origin {
    std::string kind;  // "image conversion", "copy operation"
    std::string file;  // the definition file, relative to the source root

    // `what` followed by " in <kind> of asset definition <file>".
    std::runtime_error error(const std::string& what) const;
};

// A value as the author wrote it, shortened for a message.
std::string quoted_value(const YAML::Node& node);
std::string quoted_text(const std::string& text);

// `key` of `document` read as a boolean (true, false, yes, no, on, off);
// `fallback` when the key is missing or null.
bool read_flag(const YAML::Node& document, const char* key, bool fallback, const definition_origin& origin);

// `key` read as a 32-bit integer; `fallback` when missing or null.
std::int32_t read_integer(const YAML::Node& document, const char* key, std::int32_t fallback,
                          const definition_origin& origin);

// `key` read as a sequence of 32-bit integers; empty when missing or null.
std::vector<std::int32_t> read_integers(const YAML::Node& document, const char* key, const definition_origin& origin);

}  // namespace assetsmith
