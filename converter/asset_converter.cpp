#include "converter/asset_converter.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include <yaml-cpp/yaml.h>

#include "converter/copy_file.hpp"
#include "converter/definition_documents.hpp"
#include "converter/image_conversion.hpp"
#include "converter/list_files.hpp"
#include "converter/output_record.hpp"
#include "converter/path_text.hpp"
#include "converter/replaced_file.hpp"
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

// Every folder (native path) below `root` that holds one of `paths`
// (relative path text), at any depth.
std::set<fs::path> folders_holding(const fs::path& root, const std::vector<std::string>& paths) {
    std::set<fs::path> folders;
    for (const std::string& path : paths) {
        for (fs::path folder = native_path(root, path).parent_path(); folder != root && folder.has_relative_path();
             folder = folder.parent_path()) {
            if (!folders.insert(folder).second) break;
        }
    }
    return folders;
}

// What a foreign file is reported as: the outermost folder above it that
// holds nothing of the converter's (so a foreign tree is named once), else
// the file itself.
std::string foreign_item(const fs::path& root, const fs::path& file, const std::set<fs::path>& own_folders) {
    fs::path folder = root;
    const fs::path relative = file.lexically_relative(root);
    for (auto part = relative.begin(); part != relative.end() && std::next(part) != relative.end(); ++part) {
        folder /= *part;
        if (!own_folders.contains(folder)) return "folder " + folder.string();
    }
    return "file " + file.string();
}

}  // namespace

void log_to_standard_error(const std::string& line) { std::fprintf(stderr, "assetsmith: %s\n", line.c_str()); }

asset_converter::asset_converter(converter_settings settings, converter_log log)
    : settings_(std::move(settings)), log_(std::move(log)) {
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
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) throw std::runtime_error("Cannot read asset definition " + file.string());
    const std::vector<YAML::Node> documents = load_definition_documents(text);

    const fs::path source_root(settings_.source_root);
    for (const YAML::Node& document : documents) {
        const YAML::Node type = document["type"];
        if (!type.IsDefined()) throw std::runtime_error("Missing type specifier for asset definition " + file.string());
        definitions_.push_back(make_definition(type.as<std::string>(), file, relative, source_root, document, produced));
        for (std::string& output : definitions_.back()->outputs()) {
            if (output == output_record::file_name)
                throw std::runtime_error("The output " + output + " of asset definition " + file.string() +
                                         " is the name of the converter's record of its outputs");
            local_outputs.push_back(std::move(output));
        }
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

    remove_stale_files(outputs);
    for (const auto& definition : definitions_) definition->run(settings_);
}

void asset_converter::remove_stale_files(const std::vector<std::string>& outputs) {
    const fs::path target_root(settings_.target_root);
    if (!fs::exists(target_root)) {
        // Nothing to remove. The record is written before any output, so
        // that an interrupted pass still knows what it wrote.
        if (outputs.empty()) return;
        fs::create_directories(target_root);
        output_record::write(target_root, outputs);
        return;
    }
    const output_record record = output_record::read(target_root);
    std::vector<listed_file> listed;
    list_files(target_root, listed, -1, std::string(), target_root);
    std::vector<fs::path> foreign;
    for (const listed_file& file : listed) {
        if (file.relative == output_record::file_name) continue;
        if (std::binary_search(outputs.begin(), outputs.end(), file.relative)) continue;
        // Also the unfinished files of a pass that was killed mid-write.
        const std::string replaced = replaced_by_partial(file.relative);
        const bool own_partial = !replaced.empty() && (replaced == output_record::file_name || record.holds(replaced) ||
                                                       std::binary_search(outputs.begin(), outputs.end(), replaced));
        if (record.holds(file.relative) || own_partial)
            fs::remove(file.native);
        else
            foreign.push_back(file.native);
    }
    // A root that never held outputs gets no record: a mistyped target root
    // is left exactly as it was.
    if (!outputs.empty() || record.found()) output_record::write(target_root, outputs);

    if (foreign.empty()) return;
    std::vector<std::string> own = outputs;
    own.insert(own.end(), record.paths().begin(), record.paths().end());
    const std::set<fs::path> own_folders = folders_holding(target_root, own);
    std::set<std::string> reported;
    for (const fs::path& file : foreign) {
        const std::string item = foreign_item(target_root, file, own_folders);
        if (reported.insert(item).second) log_("Not written by the converter, left in place: " + item);
    }
}

}  // namespace assetsmith
