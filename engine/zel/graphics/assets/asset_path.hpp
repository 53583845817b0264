#pragma once
// How asset names become file paths.
#include <string>

#include <boost/filesystem/path.hpp>

namespace zel::graphics::assets {

// The content root joined with the name, made absolute against the current
// directory and normalised, as text with forward slashes.
std::string asset_path(const boost::filesystem::path& content_root, const std::string& name);

// The text before the extension's dot, looked for in the last path element
// only, so a dot in a folder name (data.old/x) is never taken for one; the
// whole text when the last element has no dot.
std::string without_extension(const std::string& path);

// Whether two asset paths name the same file: compared as file-system paths
// element by element, either slash separating elements.
bool same_asset_path(const std::string& a, const std::string& b);

}  // namespace zel::graphics::assets
