#include "converter/path_text.hpp"

#include <algorithm>
#include <stdexcept>

namespace assetsmith {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string join_path(std::string_view left, std::string_view right) {
    std::string appended(right);
    std::replace(appended.begin(), appended.end(), '/', '\\');
    std::string joined(left);
    const bool needs_separator = !left.empty() && !appended.empty() && !is_separator(left.back()) &&
                                 left.back() != ':' && appended.front() != '\\';
    if (needs_separator) joined += '\\';
    return joined + appended;
}

std::string parent_path_text(std::string_view path) {
    const auto last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

std::filesystem::path native_path(const std::filesystem::path& root, std::string_view relative) {
    std::string native(relative);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native.empty() ? root : root / native;
}

std::string name_text(const std::filesystem::path& name) {
    std::string text = name.string();
    if (text.find('\\') != std::string::npos)
        throw std::invalid_argument("The file name \"" + text + "\" cannot be written as a Windows path");
    return text;
}

namespace {

// A relative path that cannot leave its root: not empty, not absolute or
// drive-qualified, and without empty, "." or ".." components.
bool stays_inside(std::string_view path) {
    if (path.empty() || is_separator(path.front())) return false;
    if (path.size() >= 2 && path[1] == ':' && is_drive_letter(path[0])) return false;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        auto end = path.find_first_of("\\/", begin);
        if (end == std::string_view::npos) end = path.size();
        const auto component = path.substr(begin, end - begin);
        if (component.empty() || component == "." || component == "..") return false;
        begin = end + 1;
    }
    return true;
}

}  // namespace

void check_output_path(std::string_view path, const std::string& definition_file) {
    if (!stays_inside(path))
        throw std::runtime_error("Invalid target path \"" + std::string(path) + "\" in asset definition " +
                                 definition_file + ": it must be a relative path that stays inside the target root");
}

void check_source_path(std::string_view path, const std::string& definition_file) {
    if (!stays_inside(path))
        throw std::runtime_error("Invalid source path \"" + std::string(path) + "\" in asset definition " +
                                 definition_file + ": it must be a relative path that stays inside the source root");
}

}  // namespace assetsmith
