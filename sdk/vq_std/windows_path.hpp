#pragma once
// SDK paths are Windows path text: they are hashed, compared and printed in
// that form. Only file I/O turns them into native paths.
#include <filesystem>
#include <string>
#include <string_view>

namespace vq_std {

// Forward slashes become backslashes, runs of backslashes collapse to one
// (the leading pair of a UNC or long-path prefix stays), and an absolute path
// of 248 or more characters gets the long-path prefix "\\?\" ("\\?\UNC\" for
// a UNC path).
std::string normalize_windows_path(std::string_view text);

// The part after the last '/' or '\'; the whole text when it has none.
std::string_view file_name_part(std::string_view text);

// The native form of a path given as Windows text: the long-path prefix is
// dropped and backslashes become '/'.
std::filesystem::path native_path(const std::filesystem::path& path);

// The absolute native path of a path given as Windows text, with "." and ".."
// resolved as the platform resolves a full path name. Errors of the
// filesystem library propagate.
std::filesystem::path absolute_native_path(const std::filesystem::path& path);

}  // namespace vq_std
