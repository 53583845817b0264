#pragma once
// YAML settings text as JSON text.
#include <string>

namespace vqe_prototype {

// Converts one YAML document. Scalars are typed by their text, quoted or not:
// "true" and "false" are booleans; a text read completely as a whole number
// that fits 64 bits is that integer; else one read completely as a 32-bit
// float is that number with 7 significant digits; anything else (the empty
// text too) is a string. A YAML null is null. Mapping keys are always
// strings, as JSON requires. An empty document throws YAML::InvalidNode, a
// key that is itself a collection "Failed to emit JSON from YAML node: ".
std::string yaml_to_json(const std::string& text);

}  // namespace vqe_prototype
