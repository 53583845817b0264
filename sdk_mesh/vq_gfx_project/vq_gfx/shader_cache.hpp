#pragma once
// The file cache of compiled shaders. An entry is named after a 64-bit
// FNV-1 hash of the full compiled text (line ends read alike), the compile
// key, the entry point and the shader name, under a folder per bytecode
// type: <folder>/DXIL/<hash>.blob, and with sources on, <hash>.source beside
// it. A cached file is used without checking its age or the compiler: the
// key and the text decide.
//
// Unlike the bare file cache this build grew from, every store goes under
// the cache's own mutex (shaders are compiled on workers) and a bytecode
// file only ever appears whole: it is written to a temporary beside it and
// renamed into place, so a short write is never served later as bytecode.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {
inline namespace mesh {

struct shader_cache_paths {
    std::filesystem::path bytecode;
    std::filesystem::path source;
};

class shader_cache {
public:
    // Touches no file.
    shader_cache(bool enabled, bool bypass, bool write_sources, std::filesystem::path folder);
    // With sources on, writes "compilation_failures.txt" (also when empty)
    // and, when anything was stored, "shader_file_mapping.txt".
    ~shader_cache();
    shader_cache(const shader_cache&) = delete;
    shader_cache& operator=(const shader_cache&) = delete;

    // The cached bytecode of type `type`, or empty bytecode of that type when
    // the cache is off, bypassed or holds no file.
    shader_bytecode load(shader_bytecode_type type, const std::string& name, const std::string& entry,
                         const std::string& key, const std::string& source) const;

    // Writes the bytecode file (empty bytecode too: a recorded failure) and,
    // with sources on, the source file, the failure entry and the mapping
    // line. Callers store only when the cache is enabled. Throws
    // std::runtime_error "Failed to write file <path>" when the bytecode
    // cannot be written whole.
    void store(const shader_bytecode& bytecode, const std::string& name, const std::string& entry,
               const std::string& key, const std::string& source);

    shader_cache_paths paths(shader_bytecode_type type, const std::string& name, const std::string& entry,
                             const std::string& key, const std::string& source) const;

    bool enabled() const { return enabled_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    bool enabled_;
    bool bypass_;
    bool write_sources_;
    std::filesystem::path folder_;
    std::vector<std::string> failures_;
    std::vector<std::string> mappings_;
    mutable std::mutex mutex_;
};

}  // namespace mesh
}  // namespace vq_gfx
