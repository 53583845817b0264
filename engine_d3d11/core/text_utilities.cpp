#include "engine_d3d11/core/text_utilities.hpp"

#include <boost/filesystem/path.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

namespace zel::inline d3d11 {

std::string to_text(std::int32_t value) { return boost::lexical_cast<std::string>(value); }
std::string to_text(std::uint64_t value) { return boost::lexical_cast<std::string>(value); }
std::string to_text(float value) { return boost::lexical_cast<std::string>(value); }
std::string to_text_one_decimal(float value) { return (boost::format("%.1f") % value).str(); }

std::string join_paths(const std::string& first, const std::string& second) {
    return (boost::filesystem::path(first) / second).string();
}

bool paths_equal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    const auto is_separator = [](char c) { return c == '/' || c == '\\'; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(is_separator(a[i]) && is_separator(b[i]))) return false;
    return true;
}

}  // namespace zel::d3d11
