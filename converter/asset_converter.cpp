#include "converter/asset_converter.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <yaml-cpp/yaml.h>

#include "converter/copy_file.hpp"
#include "converter/image_conversion.hpp"
#include "converter/list_files.hpp"
#include "converter/path_text.hpp"
#include "converter/root_guard.hpp"
#include "converter/tree_entry.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

std::unique_ptr<asset_definition> make_definition(const std::string& type, const fs::path& file,
                                                  const std::string& relative, const fs::path& source_root,
                                                  const YAML::Node& document,
                                                  const std::vector<std::string>& produced) {
    if (type == "copy") return std::make_unique<copy_file>(relative, source_root, document, produced);
    if (type == "image") return std::make_unique<image_conversion>(relative, source_root, document, produced);
    throw std::runtime_error("Invalid type \"" + type + "\" in asset definition " + file.string());
}

}  // namespace

asset_converter::asset_converter(converter_settings settings) : settings_(std::move(settings)) {
    check_roots(settings_);
    const fs::path source_root(settings_.source_root);
    resolved_source_root_ = resolved_path(source_root);
    std::vector<std::string> produced;
    walk_ancestry ancestry;
    scan(source_root, resolved_source_root_, std::string(), produced, ancestry);
}

void asset_converter::scan(const fs::path& directory, const fs::path& resolved, const std::string& prefix,
                           std::vector<std::string>& produced, walk_ancestry& ancestry) {
    if (ancestry.contains(resolved)) return;
    ancestry.enter(resolved);
    const std::vector<tree_entry> entries = sorted_entries(directory, resolved_source_root_);
    // Subdirectories first: their claims on outputs win over this directory's.
    for (const tree_entry& entry : entries) {
        if (entry.directory)
            scan(entry.path, entry.resolved, join_path(prefix, name_text(entry.name)), produced, ancestry);
    }
    std::sort(produced.begin(), produced.end());
    std::vector<std::string> local_outputs;
    for (const tree_entry& entry : entries) {
        if (entry.directory || entry.name.extension() != ".assetdef" || !fs::is_regular_file(entry.path)) continue;
        read_definition_file(entry.path, join_path(prefix, name_text(entry.name)), produced, local_outputs);
    }
    // Definitions of one directory do not see each other's outputs.
    produced.insert(produced.end(), local_outputs.begin(), local_outputs.end());
    ancestry.leave();
}

void asset_converter::read_definition_file(const fs::path& file, const std::string& relative,
                                           const std::vector<std::string>& produced,
                                           std::vector<std::string>& local_outputs) {
    // A definition file that cannot be read must fail the scan: read as
    // empty, it would let the convert pass delete everything it produces.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("Cannot open asset definition " + file.string());
    const std::vector<YAML::Node> documents = YAML::LoadAll(stream);
    if (stream.bad()) throw std::runtime_error("Cannot read asset definition " + file.string());

    const fs::path source_root(settings_.source_root);
    for (const YAML::Node& document : documents) {
        const YAML::Node type = document["type"];
        if (!type.IsDefined()) throw std::runtime_error("Missing type specifier for asset definition " + file.string());
        definitions_.push_back(make_definition(type.as<std::string>(), file, relative, source_root, document, produced));
        for (std::string& output : definitions_.back()->outputs()) local_outputs.push_back(std::move(output));
    }
}

void asset_converter::convert() {
    // The roots are checked again: they may have changed since the scan, and
    // the removal below must never reach the sources.
    check_roots(settings_);
    std::vector<std::string> outputs;
    for (const auto& definition : definitions_) {
        for (std::string& output : definition->outputs()) outputs.push_back(std::move(output));
    }
    std::sort(outputs.begin(), outputs.end());

    const fs::path target_root(settings_.target_root);
    if (fs::exists(target_root)) {
        std::vector<listed_file> listed;
        list_files(target_root, listed, -1, std::string(), target_root);
        for (const listed_file& file : listed) {
            if (!std::binary_search(outputs.begin(), outputs.end(), file.relative)) fs::remove(file.native);
        }
    }
    for (const auto& definition : definitions_) definition->run(settings_);
}

}  // namespace assetsmith
