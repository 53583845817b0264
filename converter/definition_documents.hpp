#pragma once
// The YAML documents of an asset definition file. The YAML reader's own
// "load all documents" never ends on some malformed text (a stray "," at
// document level yields an empty document over and over without moving on,
// holding more memory each time), so the documents are walked once first
// and such text is refused before they are built.
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace assetsmith {

// Every document of `text`, in order. Malformed text is the YAML reader's
// YAML::ParserException (with line and column).
std::vector<YAML::Node> load_definition_documents(const std::string& text);

}  // namespace assetsmith
