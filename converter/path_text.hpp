#pragma once
// Paths relative to a root are kept as Windows path text: components joined
// by backslashes. Definitions match their regular expressions against that
// text, outputs are claimed and compared by it (code unit by code unit), and
// only file I/O turns it into a native path below a root.
#include <filesystem>
#include <string>
#include <string_view>

namespace assetsmith {

// `left` followed by `right`, whose forward slashes become backslashes. One
// backslash goes between them unless either is empty, `left` ends in a slash,
// backslash or colon, or `right` begins with a slash or backslash.
std::string join_path(std::string_view left, std::string_view right);

// Everything before the last backslash or slash; empty when there is none.
std::string parent_path_text(std::string_view path);

// The native path of relative path text below a native root.
std::filesystem::path native_path(const std::filesystem::path& root, std::string_view relative);

// Relative path text for a native entry name. A name holding a backslash
// cannot be written in that form (it would read as two components), so it is
// refused with std::invalid_argument.
std::string name_text(const std::filesystem::path& name);

// Refuses (std::runtime_error naming `definition_file`) an output path that
// could leave the target tree or could never be claimed by its own text: an
// empty path, an absolute or drive-qualified path, or one with an empty, "."
// or ".." component.
void check_output_path(std::string_view path, const std::string& definition_file);

// The same rule for a source path that a definition names, so that no
// definition reads files from outside the source root.
void check_source_path(std::string_view path, const std::string& definition_file);

}  // namespace assetsmith
