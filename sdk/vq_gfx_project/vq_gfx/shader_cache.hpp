#pragma once
// The on-disk cache of compiled shaders. Each entry is named after a hash of
// the compiled text, the compiler key, the entry point and the shader name,
// so a run whose shaders are all cached needs no compiler at all.
//
// Files under the folder: TYPE\HASH.blob (raw bytecode), TYPE\HASH.source
// (with logs: the hashed text), TYPE\HASH.blob.reflection (written by the
// compiler's reflection), and with logs "compilation_failures.txt" and
// "shader_file_mapping.txt", written when the cache is destroyed.
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/shader_compilation.hpp"
#include "sdk/vq_shared/cache_file.hpp"

namespace vq_gfx {

struct shader_cache_entry_paths {
    std::string blob;
    std::string source;
    std::uint64_t hash = 0;
};

class shader_cache {
public:
    // Touches no file. The folder is Windows path text.
    shader_cache(std::string folder, bool enabled, bool ignore_existing, bool write_logs);
    // Writes the failure and mapping lists (see the header comment).
    ~shader_cache();
    shader_cache(const shader_cache&) = delete;
    shader_cache& operator=(const shader_cache&) = delete;

    // The cached bytecode, or an empty one of `type` (no path) when the cache
    // is off, ignores existing entries, has no file or has an empty one.
    shader_bytecode load(shader_bytecode_type type, const std::string& name, const std::string& entry,
                         const std::string& key, const std::string& source) const;

    // Records a result, an empty one too, and sets the bytecode's path. The
    // bytes reach the `.blob` through a temporary that is renamed into place
    // once fully written; a write that fails throws and leaves no `.blob`.
    // Folder failures throw std::filesystem::filesystem_error.
    void store(shader_bytecode& bytecode, const std::string& name, const std::string& entry, const std::string& key,
               const std::string& source);

    shader_cache_entry_paths entry_paths(shader_bytecode_type type, const std::string& name, const std::string& entry,
                                         const std::string& key, const std::string& source) const;

    // Files kept beside cache entries (reflections) are read under the shared
    // lock and written under the exclusive one, like the entries themselves.
    std::shared_lock<std::shared_timed_mutex> shared_lock() const { return std::shared_lock(mutex_); }
    std::unique_lock<std::shared_timed_mutex> exclusive_lock() const { return std::unique_lock(mutex_); }

    bool enabled() const { return enabled_; }
    const std::string& folder() const { return folder_; }

    // The cache folder as the backends build it from their settings: Windows
    // path normalisation (separators, long-path prefix).
    static std::string normalize_folder(const std::string& setting);

private:
    bool enabled_;
    bool ignore_existing_;
    bool write_logs_;
    std::string folder_;
    mutable std::shared_timed_mutex mutex_;
    std::vector<std::string> failures_;
    std::vector<std::string> mappings_;
};

// Writes the bytes to `path` (Windows path text) through a temporary beside it
// that replaces the file only once every byte has been written; throws
// std::runtime_error "Failed to write file " + path otherwise, leaving
// neither the temporary nor a new file behind.
void write_file_replacing(const std::string& path, const void* data, std::size_t size);

}  // namespace vq_gfx
