#pragma once
// The records passed along the shader compile path: profiles, bytecode kinds,
// warning modes and the bytecode itself, plus the texts both compilers build
// from them.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/shader_type.hpp"

namespace vq_gfx {

// Shader model of a compilation; 0 stands for the compiler's default.
// 1 and 2 go to the DXBC compiler, 3 to 9 to DXC.
enum class hlsl_shader_compilation_profile : std::int32_t {
    none = 0,
    sm_5_0 = 1,
    sm_5_1 = 2,
    sm_6_0 = 3,
    sm_6_1 = 4,
    sm_6_2 = 5,
    sm_6_3 = 6,
    sm_6_4 = 7,
    sm_6_5 = 8,
    sm_6_6 = 9,
};

enum class shader_bytecode_type : std::int32_t { dxbc = 0, dxil = 1, spirv = 2 };

// 1 turns warnings into errors; every other value lets them pass.
enum class compilation_warning_mode : std::int32_t { allow = 0, as_errors = 1 };

// Compiled code; empty means none (a cache miss, or a failure the compiler
// was told to continue after). Moved, never copied, along the compile path.
class shader_bytecode {
public:
    shader_bytecode() = default;
    explicit shader_bytecode(shader_bytecode_type type) : type(type) {}
    // Copies `size` bytes; a null pointer with size 0 gives empty bytecode.
    shader_bytecode(shader_bytecode_type type, const void* data, std::uint32_t size);

    shader_bytecode(shader_bytecode&&) noexcept = default;
    shader_bytecode& operator=(shader_bytecode&&) noexcept = default;
    shader_bytecode(const shader_bytecode&) = delete;
    shader_bytecode& operator=(const shader_bytecode&) = delete;

    const std::uint8_t* pointer() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }

    shader_bytecode_type type = shader_bytecode_type::dxbc;
    std::vector<std::uint8_t> bytes;
    // The cache file the code was read from or written to; empty when the
    // cache is off or missed. Its reflection lives at path + ".reflection".
    std::string path;
};

// "5_0" … "6_6"; throws std::runtime_error "Unknown profile for shader
// compilation!" for 0 and every value outside the table.
const char* shader_model_text(hlsl_shader_compilation_profile profile);

// "vs", "hs", … "lib"; empty for an unknown stage.
const char* shader_stage_prefix(shader_type type);

// Stage prefix, "_" and model text: ps_6_2, lib_6_3, or _6_2 for an unknown
// stage.
std::string shader_target_name(shader_type type, hlsl_shader_compilation_profile profile);

// "#define VQ_GFX_SHADER_PROFILE <model>\n".
std::string shader_profile_define(hlsl_shader_compilation_profile profile);

// The fixed HLSL text every compilation starts with (3,478 bytes).
const std::string& hlsl_preamble();

// "DXBC", "DXIL", "SPIRV", or "unknown".
const char* bytecode_folder_name(shader_bytecode_type type);

}  // namespace vq_gfx
