#include "sdk/vq_std/windows_path.hpp"

#include <algorithm>
#include <cctype>

namespace vq_std {
namespace {

constexpr std::string_view long_prefix = "\\\\?\\";
constexpr std::string_view long_unc_prefix = "\\\\?\\UNC\\";
// Paths this long no longer fit the platform's classic path limit once a file
// name is appended; the prefix lifts the limit.
constexpr std::size_t long_path_length = 248;

bool is_drive_absolute(std::string_view text) {
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           text[2] == '\\';
}

}  // namespace

std::string normalize_windows_path(std::string_view text) {
    std::string slashed(text);
    std::replace(slashed.begin(), slashed.end(), '/', '\\');

    std::string out;
    out.reserve(slashed.size() + long_unc_prefix.size());
    std::size_t start = 0;
    if (slashed.starts_with(long_prefix)) {
        out = long_prefix;
        start = long_prefix.size();
    } else if (slashed.starts_with("\\\\")) {
        out = "\\\\";
        start = 2;
    }
    for (std::size_t i = start; i < slashed.size(); ++i) {
        if (slashed[i] == '\\' && !out.empty() && out.back() == '\\' && out.size() > start) continue;
        out += slashed[i];
    }

    if (out.size() >= long_path_length && !out.starts_with(long_prefix)) {
        if (is_drive_absolute(out))
            out.insert(0, long_prefix);
        else if (out.starts_with("\\\\"))
            out.replace(0, 2, long_unc_prefix);
    }
    return out;
}

std::string_view file_name_part(std::string_view text) {
    const std::size_t separator = text.find_last_of("/\\");
    return separator == std::string_view::npos ? text : text.substr(separator + 1);
}

std::filesystem::path native_path(const std::filesystem::path& path) {
    std::string text = path.string();
    if (text.starts_with(long_unc_prefix))
        text.replace(0, long_unc_prefix.size(), "//");
    else if (text.starts_with(long_prefix))
        text.erase(0, long_prefix.size());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::filesystem::path absolute_native_path(const std::filesystem::path& path) {
    return std::filesystem::absolute(native_path(path)).lexically_normal();
}

}  // namespace vq_std
