#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

#include <cstring>
#include <stdexcept>

namespace vq_gfx {
inline namespace mesh {

shader_bytecode::shader_bytecode(shader_bytecode_type type, const void* data, std::size_t size) : type(type) {
    if (data != nullptr && size != 0) {
        bytes.resize(size);
        std::memcpy(bytes.data(), data, size);
    }
}

const char* profile_text(hlsl_shader_compilation_profile profile) {
    switch (profile) {
    case hlsl_shader_compilation_profile::sm_5_0: return "5_0";
    case hlsl_shader_compilation_profile::sm_5_1: return "5_1";
    case hlsl_shader_compilation_profile::sm_6_0: return "6_0";
    case hlsl_shader_compilation_profile::sm_6_1: return "6_1";
    case hlsl_shader_compilation_profile::sm_6_2: return "6_2";
    case hlsl_shader_compilation_profile::sm_6_3: return "6_3";
    case hlsl_shader_compilation_profile::sm_6_4: return "6_4";
    case hlsl_shader_compilation_profile::sm_6_5: return "6_5";
    default: break;
    }
    throw std::runtime_error("Unknown profile for shader compilation!");
}

const char* shader_type_prefix(shader_type type) {
    switch (type) {
    case shader_type::vertex: return "vs";
    case shader_type::hull: return "hs";
    case shader_type::domain: return "ds";
    case shader_type::geometry: return "gs";
    case shader_type::pixel: return "ps";
    case shader_type::compute: return "cs";
    case shader_type::mesh: return "ms";
    case shader_type::amplification: return "as";
    }
    return "";
}

std::string target_text(shader_type type, hlsl_shader_compilation_profile profile) {
    const char* profile_part = profile_text(profile);
    return std::string(shader_type_prefix(type)) + "_" + profile_part;
}

const std::string& common_prelude() {
    // Cache entries hash this text with the source: any change here makes
    // every cached shader miss.
    static const std::string text =
        "\n"
        "#ifdef VQ_GFX_HLSL_SPIRV\n"
        "    #define VQ_GFX_VK_LOCATION(location_var) [[vk::location(location_var)]]\n"
        "    #define VQ_GFX_VK_BINDING(binding_var, set) [[vk::binding(binding_var, set)]]\n"
        "    #define VQ_GFX_VK_COUNTER_BINDING(location) [[vk::counter_binding(location)]]\n"
        "    #define VQ_GFX_ROOT_CONSTANTS(name, structType, reg, sp) [[vk::push_constant]] structType name;\n"
        "#else\n"
        "    #define VQ_GFX_VK_LOCATION(location)\n"
        "    #define VQ_GFX_VK_BINDING(binding, set)\n"
        "    #define VQ_GFX_VK_COUNTER_BINDING(location)\n"
        "    #define VQ_GFX_ROOT_CONSTANTS(name, structType, reg, sp) ConstantBuffer<structType> name : "
        "register(b##reg, space##sp);\n"
        "#endif\n"
        "    #define NonUniformResourceIndex(i) i\n";
    return text;
}

std::string profile_line(hlsl_shader_compilation_profile profile) {
    return std::string("#define VQ_GFX_SHADER_PROFILE ") + profile_text(profile) + "\n";
}

const char* bytecode_type_text(shader_bytecode_type type) {
    switch (type) {
    case shader_bytecode_type::dxbc: return "DXBC";
    case shader_bytecode_type::dxil: return "DXIL";
    case shader_bytecode_type::spirv: return "SPIRV";
    }
    return "unknown";
}

}  // namespace mesh
}  // namespace vq_gfx
