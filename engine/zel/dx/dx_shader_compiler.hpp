#pragma once
// The device's shader compiler: HLSL text to bytecode through the HLSL
// compiler library, with the engine's defines, a compiled-shader cache on
// disk, optional dumps of sources and disassemblies, and strict handling of
// compiler messages (a warning fails like an error). One compiler serves
// the shader creation tasks of every thread at once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/zel/graphics/ray_tracing_shader_source.hpp"
#include "engine/zel/graphics/shader_bytecode.hpp"
#include "engine/zel/graphics/shader_type.hpp"

namespace zel {
class globals;
class symbol_table;
}  // namespace zel
namespace zel::logging {
class log_registry;
}
namespace zel::graphics {
class feature_level;
class shader_reflection;
}  // namespace zel::graphics

namespace zel::graphics::dx {

class dxc_compiler;
class raytracing_shader_set;

// The target profile of a stage on a shader model: "ps_6_1", "lib_6_3",
// "vs_5_0", "cs_4_0_level_9_3"; an unlisted stage has no prefix and an
// unlisted model no suffix.
std::string make_shader_profile(shader_type type, int major, int minor);

class dx_shader_compiler {
public:
    // `dump_sub_folder` below the documents folder, empty for no dumps;
    // `cache_root` empty for no cache; `optimize` chooses -O3 over -O0.
    // Throws function_error when the compiler library cannot be loaded.
    dx_shader_compiler(globals& globals, const feature_level& level, logging::log_registry* log,
                       const std::string& dump_sub_folder, const std::string& cache_root, bool optimize);
    ~dx_shader_compiler();
    dx_shader_compiler(const dx_shader_compiler&) = delete;
    dx_shader_compiler& operator=(const dx_shader_compiler&) = delete;

    // Compiles one stage. `source` is the complete HLSL text (includes
    // expanded, the caller's defines written in); `name` names the shader
    // in cache paths, dumps and messages. A library (stage 7) has no entry
    // point. Any compiler message fails with compilation_error.
    shader_bytecode compile_shader(const std::string& source, const std::string& entry_point, shader_type type,
                                   const std::string& name, compilation_warning_mode warning_mode,
                                   compilation_profile_mode profile_mode) const;

    // The reflection of compiled bytecode (also of bytecode from the cache).
    std::unique_ptr<shader_reflection> reflect_shader(const shader_bytecode& bytecode, const std::string& name,
                                                      const std::string& entry_point) const;

    // The libraries of one ray-tracing pass: ray generation always, closest
    // hit and miss when given with a source and at least one export.
    raytracing_shader_set compile_ray_tracing_shaders(const ray_tracing_shader_source& ray_generation,
                                                      const ray_tracing_shader_source* closest_hit,
                                                      const ray_tracing_shader_source* miss,
                                                      const std::string& name_prefix) const;

    // cache folder + profile + "/" + name + "_" + entry point + "_" + the
    // first four bytes of the SHA-512 of `source` in lower-case hex.
    std::string make_cache_path(const std::string& name, const std::string& entry_point, const std::string& profile,
                                const std::string& source) const;

    // <dump folder>/<base name>_<profile>.hlsl and .<extension>.
    void dump_source(const std::string& base_name, const std::string& text, const std::string& profile) const;
    void dump_text(const std::string& base_name, const std::string& text, const std::string& profile,
                   const std::string& extension) const;

    // A disabled compiler refuses to compile or reflect.
    bool is_enabled() const { return m_is_enabled.load(); }
    void set_enabled(bool enabled) { m_is_enabled.store(enabled); }
    bool cache_enabled() const { return m_cache_enabled; }
    bool dump_enabled() const { return m_dump_enabled; }
    const std::string& cache_folder() const { return m_cache_folder; }
    const std::string& dump_folder() const { return m_dump_folder; }
    // Calls of compile_shader so far, cache hits and failures included.
    std::int32_t compile_count() const { return m_compile_counter.load(); }
    // Compilations handed to the compiler library so far.
    std::int32_t library_compile_count() const { return m_library_compile_counter.load(); }
    symbol_table* symbols() const { return m_symbols; }
    dxc_compiler& dxc() const { return *m_dxc; }

private:
    void log_text(const std::string& text) const;
    void log_error(const std::string& text) const;
    void log_warning(const std::string& text) const;
    void write_dump(const std::string& file_name, const std::string& text) const;
    // The cached bytecode of a path, or empty when there is none or the file
    // is no complete container.
    shader_bytecode find_cached(const std::string& cache_path, const std::string& name) const;

    symbol_table* m_symbols;
    std::int32_t m_shader_model_major;
    std::int32_t m_shader_model_minor;
    logging::log_registry* m_log;
    std::atomic<bool> m_is_enabled;
    bool m_dump_enabled;
    bool m_cache_enabled;
    bool m_optimize;
    std::string m_dump_folder;
    std::string m_cache_folder;
    mutable std::atomic<std::int32_t> m_compile_counter;
    mutable std::atomic<std::int32_t> m_library_compile_counter;
    std::unique_ptr<dxc_compiler> m_dxc;
    // Keeps one shader's source, messages and failure line together in the
    // log, and serialises disassembly dumps.
    mutable std::mutex m_lock;
};

}  // namespace zel::graphics::dx
