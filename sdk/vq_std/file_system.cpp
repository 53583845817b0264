#include "sdk/vq_std/file_system.hpp"

#include "sdk/vq_std/archive.hpp"
#include "sdk/vq_std/file_input_stream.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace vq_std {

bool allow_loose_files = false;

bool file_exists(const std::filesystem::path& path) {
    const std::filesystem::path absolute = absolute_native_path(path);
    if (find_in_mounted_archives(absolute)) return true;
    std::error_code error;
    return allow_loose_files && std::filesystem::exists(absolute, error);
}

std::string read_file_to_string(const std::filesystem::path& path) {
    file_input_stream file(path);
    std::string text(file.size(), '\0');
    text.resize(file.read(text.data(), text.size()));
    return text;
}

file_buffer read_file_to_buffer(const std::filesystem::path& path) {
    file_input_stream file(path);
    file_buffer buffer;
    const std::uint64_t size = file.size();
    buffer.data = std::make_unique_for_overwrite<std::uint8_t[]>(size ? size : 1);
    buffer.size = file.read(buffer.data.get(), size);
    return buffer;
}

bool get_file_loading_info(const std::filesystem::path& path, file_loading_info& out) {
    const std::filesystem::path absolute = absolute_native_path(path);
    if (const auto hit = find_in_mounted_archives(absolute)) {
        out = {path, hit->source->file(), hit->entry->offset, hit->entry->size, hit->entry->compressed_size,
               hit->entry->scrambled};
        return true;
    }
    std::error_code error;
    if (!allow_loose_files || !std::filesystem::exists(absolute, error)) return false;
    out = {path, absolute, 0, std::filesystem::file_size(absolute), 0, false};
    return true;
}

void create_directories(const std::string& path) {
    if (path.empty()) return;
    std::error_code error;
    if (std::filesystem::is_directory(native_path(path), error)) return;
    const std::size_t separator = path.find_last_of("\\/");
    const std::string parent = separator == std::string::npos ? std::string() : path.substr(0, separator);
    if (!parent.empty() && !std::filesystem::exists(native_path(parent), error)) create_directories(parent);
    std::filesystem::create_directory(native_path(path), error);
}

}  // namespace vq_std
