#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sdk/vq_shared/fnv1_hasher.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace vq_gfx {

namespace {

std::string hex_text(std::uint64_t value) {
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    return std::string(buffer, end);
}

// Writes the lines of a list file, truncating it.
void write_list_file(const std::string& folder, const char* file_name, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(vq_std::native_path(folder));
    std::ofstream file(vq_std::native_path(folder + "\\" + file_name), std::ios::trunc);
    for (const auto& line : lines) file << line << '\n';
}

}  // namespace

void write_file_replacing(const std::string& path, const void* data, std::size_t size) {
    write_file_replacing(vq_std::native_path(path), data, size, path);
}

shader_cache::shader_cache(std::string folder, bool enabled, bool ignore_existing, bool write_logs)
    : enabled_(enabled), ignore_existing_(ignore_existing), write_logs_(write_logs), folder_(std::move(folder)) {}

shader_cache::~shader_cache() {
    // A destructor must not throw; a list that cannot be written is lost
    // like any log of a failing disk.
    try {
        if (write_logs_) write_list_file(folder_, "compilation_failures.txt", failures_);
        if (!mappings_.empty()) write_list_file(folder_, "shader_file_mapping.txt", mappings_);
    } catch (const std::exception&) {
    }
}

std::string shader_cache::normalize_folder(const std::string& setting) { return vq_std::normalize_windows_path(setting); }

shader_cache_entry_paths shader_cache::entry_paths(shader_bytecode_type type, const std::string& name,
                                                   const std::string& entry, const std::string& key,
                                                   const std::string& source) const {
    vq_std::security::fnv1_hasher hasher;
    hasher.value = hash_source_text(hasher.value, source);
    hasher.update(key.data(), key.size()).update(entry.data(), entry.size()).update(name.data(), name.size());
    const std::string relative = std::string(bytecode_folder_name(type)) + "\\" + hex_text(hasher.value);
    const std::string base = folder_ + "\\" + relative;
    return {vq_std::normalize_windows_path(base + ".blob"), vq_std::normalize_windows_path(base + ".source"),
            hasher.value};
}

shader_bytecode shader_cache::load(shader_bytecode_type type, const std::string& name, const std::string& entry,
                                   const std::string& key, const std::string& source) const {
    if (!enabled_ || ignore_existing_) return shader_bytecode(type);
    const auto paths = entry_paths(type, name, entry, key, source);
    const auto lock = shared_lock();
    if (!vq_std::file_exists(paths.blob)) return shader_bytecode(type);
    auto file = vq_std::read_file_to_buffer(paths.blob);
    // An empty entry is a failure recorded earlier: compile again.
    if (file.size == 0) return shader_bytecode(type);
    shader_bytecode result(type);
    result.bytes.assign(file.data.get(), file.data.get() + file.size);
    result.path = paths.blob;
    return result;
}

void shader_cache::store(shader_bytecode& bytecode, const std::string& name, const std::string& entry,
                         const std::string& key, const std::string& source) {
    if (!enabled_) return;
    const auto paths = entry_paths(bytecode.type, name, entry, key, source);
    bytecode.path = paths.blob;

    const auto lock = exclusive_lock();
    const std::filesystem::path parent = vq_std::native_path(paths.blob).parent_path();
    std::filesystem::create_directories(parent);
    std::filesystem::permissions(parent, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    write_file_replacing(paths.blob, bytecode.pointer(), bytecode.size());

    if (!write_logs_) return;
    {
        std::ofstream file(vq_std::native_path(paths.source), std::ios::trunc);
        std::size_t start = 0;
        while (start <= source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string::npos) end = source.size();
            std::string_view line(source.data() + start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            file << line << '\n';
            start = end + 1;
        }
    }
    if (bytecode.size() == 0) failures_.push_back(paths.source);
    const std::string relative = std::string(bytecode_folder_name(bytecode.type)) + "\\" +
                                 std::string(vq_std::file_name_part(paths.blob));
    mappings_.push_back(relative + "  <->  " + name + ", " + entry + ", " + key);
}

}  // namespace vq_gfx
