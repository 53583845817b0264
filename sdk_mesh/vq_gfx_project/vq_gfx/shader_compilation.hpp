#pragma once
// The records passed along the compile path of this build and the texts both
// compilers build from them: targets, the fixed macro prelude and the
// profile line.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_types.hpp"

namespace vq_gfx {
inline namespace mesh {

// Shader model of a compilation: 1 and 2 go through the legacy compiler
// (DXBC), 3 to 8 through DXC. 0 in a call means the compiler's default.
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
};

enum class shader_bytecode_type : std::int32_t { dxbc = 0, dxil = 1, spirv = 2 };

// 1 turns warnings into errors.
enum class compilation_warning_mode : std::int32_t { allow = 0, as_errors = 1 };

// Compiled code; empty means none (a cache miss, or a tolerated failure).
struct shader_bytecode {
    shader_bytecode_type type = shader_bytecode_type::dxbc;
    std::vector<std::uint8_t> bytes;

    shader_bytecode() = default;
    explicit shader_bytecode(shader_bytecode_type type) : type(type) {}
    shader_bytecode(shader_bytecode_type type, const void* data, std::size_t size);

    bool empty() const { return bytes.empty(); }
    const std::uint8_t* pointer() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
};

// "5_0" … "6_5"; throws std::runtime_error "Unknown profile for shader
// compilation!" for 0 and every value outside 1 to 8.
const char* profile_text(hlsl_shader_compilation_profile profile);

// "vs", "hs", "ds", "gs", "ps", "cs", "ms", "as"; empty for any other type.
const char* shader_type_prefix(shader_type type);

// Prefix, "_" and profile text: ps_5_0, ms_6_5; _6_0 for an unknown type,
// which the compilers reject.
std::string target_text(shader_type type, hlsl_shader_compilation_profile profile);

// The fixed macro text put in front of every source (677 characters).
const std::string& common_prelude();

// "#define VQ_GFX_SHADER_PROFILE " + profile text + line feed.
std::string profile_line(hlsl_shader_compilation_profile profile);

// "DXBC", "DXIL", "SPIRV", or "unknown".
const char* bytecode_type_text(shader_bytecode_type type);

}  // namespace mesh
}  // namespace vq_gfx
