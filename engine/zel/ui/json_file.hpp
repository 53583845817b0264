#pragma once
// Reading and writing the JSON documents exchanged with the host.
#include <string>

#include <json/value.h>

namespace zel::ui {

// Reads through the engine's file system (mounted archives first, then loose
// files). Throws any_error "JSON file not found: <path>" or
// "JSON parsing failed: <path>\n<parser report>".
Json::Value read_json_file(const std::string& path);

// Writes the styled text (three-space indentation) ending in one line feed;
// parent folders are created.
void write_json_file(const Json::Value& value, const std::string& path);

}  // namespace zel::ui
