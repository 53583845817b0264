#pragma once
// The workload settings: the settings and schema files named on the command
// line, merged in order with the command-line overrides over them, and
// validated into one JSON document that the rest of the run reads by key.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The validated settings document.
using workload_settings = nlohmann::json;

namespace vqe_prototype {

// The program name first, then the command-line arguments in order.
using argument_list = std::vector<std::string>;

// Returns the whole text of the named file; throws when it cannot be read.
using settings_reader = std::function<std::string(const std::filesystem::path&)>;

struct settings_result {
    bool valid = false;
    workload_settings settings;  // when valid
    std::string report;          // otherwise: why validation failed
};

argument_list make_argument_list(int argc, const char* const* argv);

// Arguments that begin with "--settings" name settings files and those that
// begin with "--schema" schema files, each group merged in its own order;
// every other argument is an override, applied after all settings files.
// With only the program name the result is valid and null. Reading and parse
// errors are thrown; a validation failure is returned as the report.
settings_result load_workload_settings(const argument_list& arguments, const settings_reader& reader);

// One file's document by its extension (".yaml", ".yml" or ".json", exactly);
// any other extension throws "Invalid settings file extension: file is " and
// the path.
nlohmann::json load_settings(const std::filesystem::path& path, const std::string& text);

}  // namespace vqe_prototype
