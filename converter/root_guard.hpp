#pragma once
// The convert pass deletes every file under the target root that no
// definition produces, so the roots are checked before anything is read or
// removed: a source root that is missing or cannot be read would look like a
// tree without definitions and wipe the target, and overlapping roots would
// let the pass delete or overwrite sources.
#include <filesystem>

#include "converter/converter_settings.hpp"

namespace assetsmith {

// The absolute path with symbolic links of its existing part resolved, "."
// and ".." removed and no trailing separator.
std::filesystem::path resolved_path(const std::filesystem::path& path);

// Whether `path` is `root` or lies below it; both resolved.
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root);

// Throws std::runtime_error (or the filesystem error of reading its status)
// unless the source root is an existing, readable directory, the target root
// is missing or a directory, and neither root is, contains or lies inside the
// other.
void check_roots(const converter_settings& settings);

// Throws std::runtime_error unless `path` resolves inside `root` (resolved).
// Run before writing below a root, so a symbolic link in the tree cannot
// redirect the write.
void check_inside_root(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace assetsmith
