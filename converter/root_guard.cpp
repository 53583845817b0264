#include "converter/root_guard.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The status of a root, with "not found" as a status rather than an error.
fs::file_status root_status(const fs::path& root, const char* what) {
    std::error_code error;
    const fs::file_status status = fs::status(root, error);
    if (error && status.type() != fs::file_type::not_found)
        throw fs::filesystem_error(std::string("Cannot read the ") + what, root, error);
    return status;
}

void check_source_root(const fs::path& root) {
    if (root.empty()) throw std::runtime_error("The source root must not be empty");
    const fs::file_status status = root_status(root, "source root");
    if (status.type() == fs::file_type::not_found)
        throw std::runtime_error("Source root " + quoted(root) + " does not exist");
    if (status.type() != fs::file_type::directory)
        throw std::runtime_error("Source root " + quoted(root) + " is not a directory");
    // Opening it proves it can be listed; a tree that cannot be read must not
    // pass for an empty one.
    fs::directory_iterator probe(root);
}

void check_target_root(const fs::path& root) {
    if (root.empty()) throw std::runtime_error("The target root must not be empty");
    const fs::file_status status = root_status(root, "target root");
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory)
        throw std::runtime_error("Target root " + quoted(root) + " is not a directory");
}

}  // namespace

fs::path resolved_path(const fs::path& path) {
    fs::path resolved = fs::weakly_canonical(fs::absolute(path)).lexically_normal();
    if (!resolved.has_filename() && resolved != resolved.root_path()) resolved = resolved.parent_path();
    return resolved;
}

bool lies_within(const fs::path& path, const fs::path& root) {
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}

void check_roots(const converter_settings& settings) {
    const fs::path source(settings.source_root);
    const fs::path target(settings.target_root);
    check_source_root(source);
    check_target_root(target);
    const fs::path resolved_source = resolved_path(source);
    const fs::path resolved_target = resolved_path(target);
    if (lies_within(resolved_target, resolved_source) || lies_within(resolved_source, resolved_target))
        throw std::runtime_error("Target root " + quoted(target) + " must not be the source root " + quoted(source) +
                                 ", lie inside it or contain it");
}

void check_inside_root(const fs::path& path, const fs::path& root) {
    if (!lies_within(resolved_path(path), root))
        throw std::runtime_error("Path " + quoted(path) + " leads outside its root " + quoted(root) +
                                 " through a symbolic link");
}

}  // namespace assetsmith
