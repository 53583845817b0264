#pragma once
// One directory's entries as the converter walks a tree: sorted by name so
// that scans, listings and their results never depend on the file system's
// order, and confined to a root so that a symbolic link cannot lead a walk
// (and the deletions of the convert pass) outside it.
#include <filesystem>
#include <vector>

namespace assetsmith {

struct tree_entry {
    std::filesystem::path path;      // the entry as found below the listed directory
    std::filesystem::path name;      // its file name
    bool directory = false;          // after following a symbolic link
    std::filesystem::path resolved;  // directories only: the resolved path, for cycle checks
};

// The entries of `directory`, sorted by name (byte order). A symbolic link
// that is broken or does not resolve inside `resolved_root` is left out: it is
// neither read, entered nor removed. Listing errors are the filesystem errors
// of the directory iteration.
std::vector<tree_entry> sorted_entries(const std::filesystem::path& directory,
                                       const std::filesystem::path& resolved_root);

// The chain of directories a recursive walk is inside, so that a symbolic
// link back to one of them ends the walk there instead of looping.
class walk_ancestry {
public:
    bool contains(const std::filesystem::path& resolved) const;
    void enter(std::filesystem::path resolved) { chain_.push_back(std::move(resolved)); }
    void leave() { chain_.pop_back(); }

private:
    std::vector<std::filesystem::path> chain_;
};

}  // namespace assetsmith
