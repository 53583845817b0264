#pragma once
// Shader model 6 compilation with the DirectX Shader Compiler, loaded at run
// time from "dxcompiler.dll", to DXIL or SPIR-V, and reflection of DXIL
// containers. Every compilation looks in the shader cache first, so a run
// whose shaders are all cached needs neither compilation nor the library.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dxgi/com.hpp"
#include "platform/win32/win32.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {

class shader_cache;

class dxc_compiler {
public:
    // Loads the library unless compilation is disabled. A missing library
    // (or entry point) is logged once at level 0 and is no error; a failing
    // object creation or version query throws.
    dxc_compiler(shader_cache* cache, bool continue_after_failure, bool compilation_disabled);
    ~dxc_compiler();
    dxc_compiler(const dxc_compiler&) = delete;
    dxc_compiler& operator=(const dxc_compiler&) = delete;

    // The cached bytecode, else a fresh compilation, stored in the cache.
    // Profile 0 fails with "Unknown profile for shader compilation!".
    shader_bytecode get_bytecode(const std::string& source, const std::string& entry,
                                 const std::vector<std::string>& exports, shader_type type,
                                 hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type,
                                 const std::string& name, compilation_warning_mode warning_mode, bool optimise,
                                 bool debug_info, bool metal_variant, bool disable_subpasses,
                                 const std::string& spirv_target_environment) const;

    // The reflection interface `iid` of the container's DXIL part; leaves
    // `result` untouched when no library is loaded.
    void reflect_dxil_bytecode(const unsigned char* bytecode, std::uint32_t size, REFIID iid, void** result) const;

    // True when the library is loaded and compilation allowed.
    bool can_compile() const;

    // The text handed to the compiler and its argument list, in order.
    static std::string compiled_text(const std::string& source, const std::string& entry,
                                     hlsl_shader_compilation_profile profile, shader_bytecode_type bytecode_type,
                                     bool metal_variant, bool disable_subpasses);
    static std::vector<std::string> arguments(const std::vector<std::string>& exports, shader_type type,
                                              shader_bytecode_type bytecode_type,
                                              compilation_warning_mode warning_mode, bool optimise, bool debug_info,
                                              bool metal_variant, const std::string& spirv_target_environment);
    // "DXC_" + target + "_" + every argument followed by "_", the last "_"
    // dropped.
    static std::string cache_key(const std::string& target, const std::vector<std::string>& arguments);

    struct impl;

private:
    shader_cache* cache_;
    std::unique_ptr<impl> impl_;
    bool continue_after_failure_;
    bool compilation_disabled_;
};

}  // namespace vq_gfx
