#pragma once
// The recursive file listing that definitions discover their sources with and
// that the convert pass finds stale target files with.
#include <filesystem>
#include <string>
#include <vector>

namespace assetsmith {

// A listed file: its path text relative to the listed directory (components
// joined by backslashes, after the prefix) and its native path.
struct listed_file {
    std::string relative;
    std::filesystem::path native;
};

// Appends the non-directory entries under `directory` as `prefix` joined with
// their path relative to it. `depth` 1 lists the directory's own files, -1
// everything below it; a `directory` that is not a directory appends `prefix`
// itself. Entries come in name order at every level; symbolic links are
// followed only while they stay inside `root`, and a link back to a directory
// the walk is inside is not entered again. A name that cannot be written as
// Windows path text (it holds a backslash) is std::invalid_argument.
void list_files(const std::filesystem::path& directory, std::vector<std::string>& list, int depth,
                const std::string& prefix, const std::filesystem::path& root);

// The same walk keeping each file's native path, for removing what is listed.
// Names are taken as they are, since they are only compared and removed.
void list_files(const std::filesystem::path& directory, std::vector<listed_file>& list, int depth,
                const std::string& prefix, const std::filesystem::path& root);

}  // namespace assetsmith
