#pragma once
// HLSL source text to shader bytecode for the device's feature level. Every
// source is preceded by the shader-profile macro line. With a cache root the
// bytecode is kept in "<root>/compiled_shaders/<target>/" (".blob" files,
// whose base path also names the reflection cache file, each with a
// ".sha512" file holding the whole digest of its source: a cached blob is
// used only when that digest matches and the bytes are bytecode of the
// requested stage, else it is compiled again and rewritten); with dumps on,
// every compiled source and its disassembly go to "Orbelk\Shaders\" in the
// user's documents folder. One compiler per rendering context, used from one
// thread at a time.
#include <cstdint>
#include <string>

#include "engine_d3d11/d3d11/blob.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"
#include "engine_d3d11/d3d11/shader_type.hpp"

namespace zel {
class progress_report;
}
namespace zel::logging {
class log_registry;
}

namespace zel::inline d3d11 {

class shader_compiler {
public:
    // An empty cache root turns the cache off. Creates the dump folder;
    // throws win32_error "SHGetFolderPathAndSubDir" when it cannot.
    shader_compiler(const d3d11::feature_level& level, zel::logging::log_registry* log, bool dump_shaders,
                    const std::string& cache_root);
    shader_compiler(const shader_compiler&) = delete;
    shader_compiler& operator=(const shader_compiler&) = delete;

    // `name` is the caller's label for the shader (a pass or material
    // name), used in file names and messages only; characters that would
    // lead a file out of its folder become '_'. HLSL errors are logged and
    // thrown as compilation_error "D3DX11CompileFromMemory() <name> failed:
    // ..."; warnings are logged and the bytecode returned.
    blob compile_shader(const std::string& source, const std::string& entry_point, shader_type stage,
                        const std::string& name);

    // The loading screen's sink, told 100 units per request; null detaches.
    void set_progress_report(zel::progress_report* progress) { m_progress = progress; }

    bool cache_enabled() const { return m_cache_enabled; }
    const std::string& cache_folder() const { return m_cache_folder; }
    const std::string& dump_folder() const { return m_dump_folder; }
    std::uint64_t dump_counter() const { return m_dump_counter; }

private:
    // The cached bytecode of a base path; false when there is none, or the
    // file was made from another source or is no bytecode of the stage.
    bool read_cached(const std::string& base_path, const std::string& digest, shader_type stage,
                     std::vector<std::uint8_t>& bytes) const;
    void write_cached(const std::string& base_path, const std::string& digest, const void* bytes,
                      std::size_t count) const;
    void write_dump(const std::string& file_name, const std::string& text) const;
    void log(const std::string& text) const;

    d3d11::feature_level m_feature_level;
    zel::logging::log_registry* m_log;
    std::string m_dump_folder;
    std::string m_cache_folder;
    bool m_dump_shaders;
    std::uint64_t m_dump_counter = 0;
    zel::progress_report* m_progress = nullptr;
    bool m_cache_enabled = false;
};

// A caller's shader or entry-point name as one file-name component: folder
// separators, drive colons and control characters become '_'.
std::string shader_file_name_component(const std::string& name);

}  // namespace zel::d3d11
