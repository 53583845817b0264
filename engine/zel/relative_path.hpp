#pragma once
// Path helpers of the asset registry and texture loader.
#include <boost/filesystem/path.hpp>

namespace zel {

// The path without a final "." element.
boost::filesystem::path remove_trailing_dot(const boost::filesystem::path& path);

// target relative to base, both taken against the initial working folder:
// C:/data/tex/a.dds against C:/data/mat gives ../tex/a.dds. Different roots
// give the absolute target; equal paths give an empty path.
boost::filesystem::path make_relative_path(const boost::filesystem::path& target, const boost::filesystem::path& base);

}  // namespace zel
