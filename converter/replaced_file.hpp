#pragma once
// Writes a file whole or not at all: the bytes go to a name beside it, and
// only a complete, flushed and closed file is renamed over the old one, so a
// full disk or an interrupted run never leaves a half-written output.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace assetsmith {

// Calls `write` with a stream on a new file beside `path`, then renames it to
// `path`. Any failure removes the new file and throws (std::runtime_error, or
// the filesystem error of the rename) with `what` and the path in the text,
// e.g. "Cannot write DDS file <path>".
void write_replacing(const std::filesystem::path& path, const std::string& what,
                     const std::function<void(std::ostream&)>& write);

// The path text of the file that `text` is the unfinished new version of
// (the name beside it that write_replacing writes to), or empty when `text`
// is not such a name. A run that was killed mid-write leaves these behind.
std::string replaced_by_partial(const std::string& text);

}  // namespace assetsmith
