#include "converter/output_record.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "converter/replaced_file.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

// The first line says what the file is; each path then ends in a zero byte,
// the one character no path can hold.
constexpr std::string_view header = "assetsmith output record 1\n";

fs::path record_path(const fs::path& target_root) { return target_root / fs::path(output_record::file_name); }

void sort_unique(std::vector<std::string>& paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

}  // namespace

output_record output_record::read(const fs::path& target_root) {
    output_record record;
    const fs::path path = record_path(target_root);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return record;
    if (error) throw fs::filesystem_error("Cannot read the converter's output record", path, error);
    const auto not_a_record = [&] {
        return std::runtime_error("The target root holds " + path.string() +
                                  ", which is not the converter's record of its outputs; nothing is removed until it "
                                  "is moved away");
    };
    if (status.type() != fs::file_type::regular) throw not_a_record();
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad()) throw std::runtime_error("Cannot read the converter's output record " + path.string());
    if (!text.starts_with(header) || (text.size() > header.size() && text.back() != '\0')) throw not_a_record();
    for (std::size_t begin = header.size(); begin < text.size();) {
        const std::size_t end = text.find('\0', begin);
        record.paths_.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    sort_unique(record.paths_);
    record.found_ = true;
    return record;
}

void output_record::write(const fs::path& target_root, std::vector<std::string> paths) {
    sort_unique(paths);
    write_replacing(record_path(target_root), "output record", [&](std::ostream& file) {
        file << header;
        for (const std::string& path : paths) file << path << '\0';
    });
}

bool output_record::holds(const std::string& relative) const {
    return std::binary_search(paths_.begin(), paths_.end(), relative);
}

}  // namespace assetsmith
