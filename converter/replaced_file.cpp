#include "converter/replaced_file.hpp"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view partial_suffix = ".partial";

// A name beside `path` for writing before the rename: its name, a dot, a
// random number and ".partial".
fs::path temporary_beside(const fs::path& path) {
    std::random_device random;
    return path.parent_path() / (path.filename().string() + "." + std::to_string(random()) + std::string(partial_suffix));
}

}  // namespace

void write_replacing(const fs::path& path, const std::string& what, const std::function<void(std::ostream&)>& write) {
    const fs::path partial = temporary_beside(path);
    const auto discard = [&] {
        std::error_code ignored;
        fs::remove(partial, ignored);
    };
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file) throw std::runtime_error("Cannot open " + what + " " + partial.string() + " for writing");
        try {
            write(file);
        } catch (...) {
            file.close();
            discard();
            throw;
        }
        file.close();
        if (!file) {
            discard();
            throw std::runtime_error("Cannot write " + what + " " + path.string());
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        discard();
        throw fs::filesystem_error("Cannot write " + what, path, error);
    }
}

std::string replaced_by_partial(const std::string& text) {
    if (!text.ends_with(partial_suffix)) return {};
    const std::string_view rest = std::string_view(text).substr(0, text.size() - partial_suffix.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return {};
    if (rest.find_first_not_of("0123456789", dot + 1) != std::string_view::npos) return {};
    return std::string(rest.substr(0, dot));
}

}  // namespace assetsmith
