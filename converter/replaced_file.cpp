#include "converter/replaced_file.hpp"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

// A name beside `path` for writing before the rename.
fs::path temporary_beside(const fs::path& path) {
    std::random_device random;
    return path.parent_path() / (path.filename().string() + "." + std::to_string(random()) + ".partial");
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

}  // namespace assetsmith
