#pragma once
// The Direct3D 12 backend's one entry from HLSL text to bytecode: shader
// models 5.0 and 5.1 through D3DCompile2 (DXBC), 6.0 to 6.5 through DXC
// (DXIL), both behind the backend's shader cache.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sdk_mesh/vq_gfx_project/vq_gfx/dxc_compiler.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {
inline namespace mesh {
class shader_cache;
}  // namespace mesh
}  // namespace vq_gfx

namespace vq_gfx::dx12 {
inline namespace mesh {

class dx_shader_compiler {
public:
    // A non-empty dump folder names a sub-folder of the user's Documents
    // folder (created when missing) that receives every compiled text and
    // its disassembly. The fourth argument is not used.
    dx_shader_compiler(shader_cache* cache, hlsl_shader_compilation_profile default_profile,
                       const std::u16string& dump_folder, bool unused, bool optimize, bool debug_info);
    ~dx_shader_compiler();
    dx_shader_compiler(const dx_shader_compiler&) = delete;
    dx_shader_compiler& operator=(const dx_shader_compiler&) = delete;

    // Profile 0 takes the default profile. Warnings are errors on both paths,
    // whatever the warning mode.
    shader_bytecode compile_shader(const std::string& source, const std::string& entry, shader_type type,
                                   const std::string& name, compilation_warning_mode warning_mode,
                                   hlsl_shader_compilation_profile profile) const;

    // One D3DCompile2 call of the full text; the warning mode is not read.
    shader_bytecode compile_dxbc(compilation_warning_mode warning_mode, std::uint32_t flags1, std::uint32_t flags2,
                                 const std::string& source, const std::string& entry, const std::string& name,
                                 const std::string& target, std::int32_t counter) const;

    // The D3DCompile2 flags of the settings and the key texts they give:
    // ps_5_0_O3_strict_cm_udt.
    std::uint32_t dxbc_flags() const;
    std::string dxbc_key(const std::string& target) const;

    const dxc_compiler& dxc() const { return *dxc_; }

private:
    void dump(const std::string& file_name, const std::string& text) const;

    shader_cache* cache_;
    hlsl_shader_compilation_profile default_profile_;
    bool m_is_enabled = true;
    bool dump_enabled_;
    bool optimize_;
    bool debug_info_;
    std::u16string dump_folder_;
    mutable std::atomic<std::int32_t> counter_{0};
    mutable std::mutex mutex_;
    std::unique_ptr<dxc_compiler> dxc_;
    bool tolerate_failures_ = false;
};

}  // namespace mesh
}  // namespace vq_gfx::dx12
