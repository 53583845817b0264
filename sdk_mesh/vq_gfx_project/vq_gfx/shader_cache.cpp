#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"

#include <charconv>
#include <fstream>
#include <string_view>

#include "sdk/vq_shared/cache_file.hpp"
#include "sdk/vq_shared/fnv1_hasher.hpp"
#include "sdk/vq_std/file_system.hpp"

namespace vq_gfx {
inline namespace mesh {

namespace {

std::string hex_text(std::uint64_t value) {
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    return std::string(buffer, end);
}

void write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
}

// The source text one line per line, a carriage return at a line's end
// dropped, every line ended by a line feed.
void write_source(const std::filesystem::path& file, const std::string& source) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string_view line(source.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out << line << '\n';
        start = end + 1;
    }
}

}  // namespace

shader_cache::shader_cache(bool enabled, bool bypass, bool write_sources, std::filesystem::path folder)
    : enabled_(enabled), bypass_(bypass), write_sources_(write_sources), folder_(std::move(folder)) {}

shader_cache::~shader_cache() {
    // A destructor must not throw: lists that cannot be written are lost
    // like any log on a failing disk.
    try {
        if (write_sources_) {
            std::filesystem::create_directories(folder_);
            write_lines(folder_ / "compilation_failures.txt", failures_);
        }
        if (!mappings_.empty()) write_lines(folder_ / "shader_file_mapping.txt", mappings_);
    } catch (const std::exception&) {
    }
}

shader_cache_paths shader_cache::paths(shader_bytecode_type type, const std::string& name, const std::string& entry,
                                       const std::string& key, const std::string& source) const {
    vq_std::security::fnv1_hasher hasher;
    hasher.value = hash_source_text(hasher.value, source);
    hasher.update(key.data(), key.size()).update(entry.data(), entry.size()).update(name.data(), name.size());
    const std::string base = std::string(bytecode_type_text(type)) + "/" + hex_text(hasher.value);
    return {folder_ / (base + ".blob"), folder_ / (base + ".source")};
}

shader_bytecode shader_cache::load(shader_bytecode_type type, const std::string& name, const std::string& entry,
                                   const std::string& key, const std::string& source) const {
    if (!enabled_ || bypass_) return shader_bytecode(type);
    const auto file = paths(type, name, entry, key, source).bytecode;
    const std::lock_guard lock(mutex_);
    if (!vq_std::file_exists(file)) return shader_bytecode(type);
    const auto buffer = vq_std::read_file_to_buffer(file);
    return shader_bytecode(type, buffer.data.get(), static_cast<std::size_t>(buffer.size));
}

void shader_cache::store(const shader_bytecode& bytecode, const std::string& name, const std::string& entry,
                         const std::string& key, const std::string& source) {
    const auto files = paths(bytecode.type, name, entry, key, source);
    const std::lock_guard lock(mutex_);
    std::filesystem::create_directories(files.bytecode.parent_path());
    write_file_replacing(files.bytecode, bytecode.pointer(), bytecode.size(), files.bytecode.string());
    if (!write_sources_) return;
    write_source(files.source, source);
    if (bytecode.empty()) failures_.push_back(files.source.string());
    const auto relative =
        std::filesystem::relative(std::filesystem::canonical(files.bytecode), std::filesystem::canonical(folder_));
    mappings_.push_back(relative.generic_string() + "  <->  " + name + ", " + entry + ", " + key);
}

}  // namespace mesh
}  // namespace vq_gfx
