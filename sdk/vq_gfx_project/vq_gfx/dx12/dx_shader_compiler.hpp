#pragma once
// The one entry point from HLSL text to bytecode: shader model 5.x through
// the legacy compiler (DXBC), 6.x through DXC, both behind the shader cache;
// and the reflection of a bytecode, kept in a `.reflection` file beside its
// cache entry.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxc_compiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {
class shader_cache;
}

namespace vq_gfx::dx12 {

class dx_shader_compiler {
public:
    // A non-empty dump folder is made under the user's documents folder;
    // compiled texts and disassemblies are written there.
    dx_shader_compiler(shader_cache* cache, hlsl_shader_compilation_profile default_profile,
                       const std::wstring& dump_folder, bool optimise, bool debug_info, bool continue_after_failure,
                       bool compilation_disabled);
    ~dx_shader_compiler();

    // Profile 0 takes the default profile.
    shader_bytecode compile_shader(const std::string& source, const std::string& entry,
                                   const std::vector<std::string>& exports, shader_type type, const std::string& name,
                                   compilation_warning_mode warning_mode,
                                   hlsl_shader_compilation_profile profile) const;

    // The reflection kept beside the bytecode's cache entry, else a fresh
    // one, kept there when the bytecode has a path. The file is read under
    // the cache's shared lock and replaced whole under its exclusive lock,
    // so concurrent compiles of one shader never see half a file.
    dx_shader_reflection reflect_shader(const shader_bytecode& bytecode, const std::string& name,
                                        const std::string& entry) const;
    // The same for a ray-tracing library: all its functions.
    dx_shader_reflection reflect_library(const shader_bytecode& bytecode, const std::string& name,
                                         const std::string& entry) const;

    // The DXBC compilation behind compile_shader (cache miss only).
    shader_bytecode compile_dxbc(compilation_warning_mode warning_mode, std::uint32_t flags1, std::uint32_t flags2,
                                 const std::string& text, const std::string& entry, const std::string& name,
                                 const std::string& target, std::int32_t dump_index) const;

    // The DXBC cache key and first flag word for the compiler's settings.
    std::string dxbc_key(const std::string& target) const;
    std::uint32_t dxbc_flags() const;

    const dxc_compiler& dxc() const { return *dxc_; }

private:
    // The cached reflection of the bytecode, else `reflect`'s, then cached.
    dx_shader_reflection cached_reflection(
        const shader_bytecode& bytecode,
        dx_shader_reflection (*reflect)(const shader_bytecode&, const dxc_compiler*)) const;
    void dump(const std::string& file_name, const std::string& text) const;

    shader_cache* cache_;
    hlsl_shader_compilation_profile default_profile_;
    bool m_is_enabled = true;
    bool dump_enabled_;
    bool optimise_;
    bool debug_info_;
    std::string dump_folder_;
    mutable std::atomic<std::int32_t> dump_index_{0};
    mutable std::mutex mutex_;
    std::unique_ptr<dxc_compiler> dxc_;
    bool continue_after_failure_;
};

}  // namespace vq_gfx::dx12
