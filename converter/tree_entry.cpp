#include "converter/tree_entry.hpp"

#include <algorithm>
#include <system_error>

#include "converter/root_guard.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

std::vector<tree_entry> sorted_entries(const fs::path& directory, const fs::path& resolved_root) {
    std::vector<tree_entry> entries;
    for (const fs::directory_entry& found : fs::directory_iterator(directory)) {
        tree_entry entry{found.path(), found.path().filename(), false, {}};
        if (found.is_symlink()) {
            std::error_code error;
            fs::path target = fs::canonical(found.path(), error);
            if (error || !lies_within(target, resolved_root)) continue;
            entry.directory = fs::is_directory(target, error);
            if (entry.directory) entry.resolved = std::move(target);
        } else if (found.is_directory()) {
            entry.directory = true;
            entry.resolved = fs::canonical(found.path());
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const tree_entry& a, const tree_entry& b) { return a.name.native() < b.name.native(); });
    return entries;
}

bool walk_ancestry::contains(const fs::path& resolved) const {
    return std::find(chain_.begin(), chain_.end(), resolved) != chain_.end();
}

}  // namespace assetsmith
