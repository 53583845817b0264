#include "converter/copy_file.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "converter/definition_fields.hpp"
#include "converter/list_files.hpp"
#include "converter/path_text.hpp"
#include "converter/root_guard.hpp"
#include "converter/source_pattern.hpp"
#include "converter/substitute_groups.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

copy_file::copy_file(const std::string& definition_file, const fs::path& source_root, const YAML::Node& document,
                     const std::vector<std::string>& produced)
    : relative_directory(parent_path_text(definition_file)),
      directory(native_path(source_root, relative_directory)) {
    const definition_origin origin{"copy operation", definition_file};
    const bool recursive = read_flag(document, "match_recursive", false, origin);
    std::vector<std::string> listed;
    list_files(directory, listed, recursive ? -1 : 1, std::string(), source_root);
    std::sort(listed.begin(), listed.end());

    const YAML::Node source_file = document["source_file"];
    if (!source_file.IsDefined()) throw std::runtime_error("Copy operation is missing source_file(s)");
    const source_pattern pattern(source_file.as<std::string>(), origin);
    const YAML::Node target_file = document["target_file"];
    std::optional<std::string> target_template;

    for (const std::string& path : listed) {
        pattern_match match;
        if (!pattern.matches(path, match)) continue;
        std::string target_name = path;
        if (target_file.IsDefined()) {
            if (!target_template) target_template = target_file.as<std::string>();
            target_name = substitute_groups(*target_template, match);
            check_output_path(target_name, definition_file);
        }
        dependency_set entry{{join_path(relative_directory, path)}, {join_path(relative_directory, target_name)}};
        if (std::binary_search(produced.begin(), produced.end(), entry.targets.front())) continue;
        entries.push_back(std::move(entry));
    }
    definition_record = {{definition_file}, outputs()};
}

void copy_file::run(const converter_settings& settings) {
    const bool definition_current = definition_record.up_to_date(settings);
    const fs::path source_root = resolved_path(settings.source_root);
    const fs::path target_root = resolved_path(settings.target_root);
    for (const dependency_set& entry : entries) {
        if (definition_current && entry.up_to_date(settings)) continue;
        const fs::path source = native_path(settings.source_root, entry.sources.front());
        const fs::path target = native_path(settings.target_root, entry.targets.front());
        // The trees may have changed since the scan: never read a source or
        // write a target that a symbolic link has moved outside its root.
        check_inside_root(source, source_root);
        check_inside_root(target.parent_path(), target_root);
        fs::create_directories(target.parent_path());
        // A link at the target's place is replaced, not written through.
        if (fs::is_symlink(target)) fs::remove(target);
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
}

bool copy_file::up_to_date(const converter_settings& settings) {
    if (!definition_record.up_to_date(settings)) return false;
    return std::all_of(entries.begin(), entries.end(),
                       [&](const dependency_set& entry) { return entry.up_to_date(settings); });
}

std::vector<std::string> copy_file::sources() {
    std::vector<std::string> result;
    for (const dependency_set& entry : entries) result.push_back(entry.sources.front());
    return result;
}

std::vector<std::string> copy_file::outputs() {
    std::vector<std::string> result;
    for (const dependency_set& entry : entries) result.push_back(entry.targets.front());
    return result;
}

}  // namespace assetsmith
