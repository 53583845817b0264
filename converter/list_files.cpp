#include "converter/list_files.hpp"

#include "converter/path_text.hpp"
#include "converter/root_guard.hpp"
#include "converter/tree_entry.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

struct listing {
    std::vector<listed_file>& list;
    fs::path resolved_root;
    bool strict_names;
    walk_ancestry ancestry;

    void walk(const fs::path& directory, const fs::path& resolved, int depth, const std::string& prefix) {
        if (depth == 0 || ancestry.contains(resolved)) return;
        ancestry.enter(resolved);
        for (const tree_entry& entry : sorted_entries(directory, resolved_root)) {
            const std::string relative =
                join_path(prefix, strict_names ? name_text(entry.name) : entry.name.string());
            if (entry.directory)
                walk(entry.path, entry.resolved, depth - 1, relative);
            else
                list.push_back({relative, entry.path});
        }
        ancestry.leave();
    }
};

void list_into(const fs::path& directory, std::vector<listed_file>& list, int depth, const std::string& prefix,
               const fs::path& root, bool strict_names) {
    if (!fs::is_directory(directory)) {
        list.push_back({prefix, directory});
        return;
    }
    listing walk{list, resolved_path(root), strict_names, {}};
    walk.walk(directory, resolved_path(directory), depth, prefix);
}

}  // namespace

void list_files(const fs::path& directory, std::vector<std::string>& list, int depth, const std::string& prefix,
                const fs::path& root) {
    std::vector<listed_file> files;
    list_into(directory, files, depth, prefix, root, true);
    for (listed_file& file : files) list.push_back(std::move(file.relative));
}

void list_files(const fs::path& directory, std::vector<listed_file>& list, int depth, const std::string& prefix,
                const fs::path& root) {
    list_into(directory, list, depth, prefix, root, false);
}

}  // namespace assetsmith
