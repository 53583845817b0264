#pragma once
// A compiled shader (or pipeline-state blob) as bytes, with the cache key
// path it was stored under or loaded from. The cache file of a key path is
// the path followed by ".blob".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::graphics {

class shader_bytecode {
public:
    shader_bytecode() = default;
    // Copies the bytes; `cache_path` is empty when the cache is off.
    shader_bytecode(const void* data, std::size_t size, const std::string& cache_path);

    const std::uint8_t* data() const { return code.data(); }
    std::size_t size() const { return code.size(); }
    bool empty() const { return code.empty(); }

    // Writes the bytes to "<cache_path>.blob", creating the parent folders
    // and replacing an existing file. The bytes go to a temporary file in
    // the same folder first and are renamed over the cache file, so a reader
    // on another thread or process never sees a half-written file and two
    // writers of the same key never interleave. Stream failures propagate.
    void save_to_cache() const;

    std::vector<std::uint8_t> code;
    std::string cache_path;
};

// The file "<cache_path>.blob" as the content file system finds it (mounted
// archives first, then loose files when allowed), with the cache path. A
// missing file gives empty bytes and an empty path; an empty file gives
// empty bytes with the path; a short read throws eof_reached("read").
shader_bytecode load_cached_shader_bytecode(const std::string& cache_path);
shader_bytecode load_cached_shader_bytecode(const char* cache_path);

}  // namespace zel::graphics
