#pragma once
// Shader models 6.0 to 6.5 through the DirectX Shader Compiler, loaded at
// run time from "dxcompiler.dll", to DXIL (or SPIR-V for other backends).
// Every compilation consults the shader cache first; without the library,
// shaders found in the cache still load and every other one fails.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {
inline namespace mesh {

class shader_cache;

class dxc_compiler {
public:
    // Loads the library. A missing library or entry point is logged as a
    // warning and is no error; a failing object creation or version query
    // throws the check report naming it.
    dxc_compiler(shader_cache* cache, bool tolerate_failures);
    ~dxc_compiler();
    dxc_compiler(const dxc_compiler&) = delete;
    dxc_compiler& operator=(const dxc_compiler&) = delete;

    // The cached bytecode, else a fresh compilation, stored when the cache is
    // enabled. A failed compilation throws "HLSL shader compilation failed
    // for <name>: <messages> (HRESULT: <n>)", or with tolerated failures
    // returns empty bytecode (stored, so the failure is recorded).
    shader_bytecode get_bytecode(const std::string& source, const std::string& entry, shader_type type,
                                 hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type,
                                 const std::string& name, compilation_warning_mode warning_mode, bool optimize,
                                 bool debug_info, const std::string& spirv_target_environment) const;

    // Whether the library was found.
    bool available() const;
    // The reflection of the DXIL part of a shader container. Throws the
    // check report naming the step when the library is missing, the
    // container holds no DXIL part or that part cannot be reflected.
    void reflect_dxil_bytecode(const unsigned char* bytecode, unsigned int size,
                               vq_platform::com_ptr<ID3D12ShaderReflection>& result) const;

    // The text handed to the compiler: the DXC marker, the SPIR-V marker for
    // SPIR-V output, the entry marker, the common prelude, the profile line
    // and the source.
    static std::string full_source(const std::string& source, const std::string& entry,
                                   hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type);
    // "-Ges", "-O3" or "-Od", "-WX", "-Zi", then the SPIR-V switches.
    static std::vector<std::string> arguments(shader_type type, shader_bytecode_type bytecode_type,
                                              compilation_warning_mode warning_mode, bool optimize, bool debug_info,
                                              const std::string& spirv_target_environment);
    // "DXC_" + target + "_" + each argument without its "-" and followed by
    // "_", the last "_" dropped: DXC_ps_6_0_Ges_O3_WX.
    static std::string cache_key(const std::string& target, const std::vector<std::string>& arguments);

    struct impl;

private:
    shader_cache* cache_;
    std::unique_ptr<impl> impl_;
    bool tolerate_failures_;
};

}  // namespace mesh
}  // namespace vq_gfx
