#include "prototype-sdk/src/vqe_prototype/workload_settings.hpp"

#include <algorithm>
#include <stdexcept>

#include "prototype-sdk/src/vqe_prototype/settings_overrides.hpp"
#include "prototype-sdk/src/vqe_prototype/settings_validation.hpp"
#include "prototype-sdk/src/vqe_prototype/yaml_to_json.hpp"

namespace vqe_prototype {

namespace {

bool begins_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Reads and merges (JSON merge patch) the files named by the arguments.
nlohmann::json merge_files(const argument_list& files, const settings_reader& reader) {
    nlohmann::json document = nlohmann::json::object();
    for (const std::string& file : files) {
        std::string path = parse_argument(file).value;
        std::replace(path.begin(), path.end(), '\\', '/');
        document.merge_patch(load_settings(path, reader(path)));
    }
    return document;
}

}  // namespace

argument_list make_argument_list(int argc, const char* const* argv) {
    argument_list arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return arguments;
}

nlohmann::json load_settings(const std::filesystem::path& path, const std::string& text) {
    const std::string extension = path.extension().string();
    if (extension == ".yaml" || extension == ".yml") return nlohmann::json::parse(yaml_to_json(text));
    if (extension == ".json") return nlohmann::json::parse(text);
    throw std::runtime_error("Invalid settings file extension: file is " + path.string());
}

settings_result load_workload_settings(const argument_list& arguments, const settings_reader& reader) {
    if (arguments.size() < 2) return {true, nullptr, {}};
    argument_list settings_files, schema_files, overrides;
    for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) {
        if (begins_with(*it, "--settings")) {
            settings_files.push_back(*it);
        } else if (begins_with(*it, "--schema")) {
            schema_files.push_back(*it);
        } else {
            overrides.push_back(*it);
        }
    }
    const nlohmann::json override_document = parse_overrides(overrides.begin(), overrides.end());
    nlohmann::json settings = merge_files(settings_files, reader);
    settings.merge_patch(override_document);
    const nlohmann::json schema = merge_files(schema_files, reader);
    validation_result validation = validate_settings(settings, schema);
    if (!validation.valid) return {false, nullptr, std::move(validation.report)};
    return {true, std::move(settings), {}};
}

}  // namespace vqe_prototype
