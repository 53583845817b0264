#include "sdk/vq_gfx_project/vq_gfx/shader_compilation.hpp"

#include <cstring>
#include <stdexcept>

namespace vq_gfx {

shader_bytecode::shader_bytecode(shader_bytecode_type type, const void* data, std::uint32_t size) : type(type) {
    if (data != nullptr && size != 0) {
        bytes.resize(size);
        std::memcpy(bytes.data(), data, size);
    }
}

const char* shader_model_text(hlsl_shader_compilation_profile profile) {
    switch (profile) {
    case hlsl_shader_compilation_profile::sm_5_0: return "5_0";
    case hlsl_shader_compilation_profile::sm_5_1: return "5_1";
    case hlsl_shader_compilation_profile::sm_6_0: return "6_0";
    case hlsl_shader_compilation_profile::sm_6_1: return "6_1";
    case hlsl_shader_compilation_profile::sm_6_2: return "6_2";
    case hlsl_shader_compilation_profile::sm_6_3: return "6_3";
    case hlsl_shader_compilation_profile::sm_6_4: return "6_4";
    case hlsl_shader_compilation_profile::sm_6_5: return "6_5";
    case hlsl_shader_compilation_profile::sm_6_6: return "6_6";
    default: break;
    }
    throw std::runtime_error("Unknown profile for shader compilation!");
}

const char* shader_stage_prefix(shader_type type) {
    switch (type) {
    case shader_type::vertex: return "vs";
    case shader_type::hull: return "hs";
    case shader_type::domain: return "ds";
    case shader_type::geometry: return "gs";
    case shader_type::pixel: return "ps";
    case shader_type::compute: return "cs";
    case shader_type::mesh: return "ms";
    case shader_type::amplification: return "as";
    case shader_type::library: return "lib";
    }
    return "";
}

std::string shader_target_name(shader_type type, hlsl_shader_compilation_profile profile) {
    const char* model = shader_model_text(profile);
    return std::string(shader_stage_prefix(type)) + "_" + model;
}

std::string shader_profile_define(hlsl_shader_compilation_profile profile) {
    return std::string("#define VQ_GFX_SHADER_PROFILE ") + shader_model_text(profile) + "\n";
}

const char* bytecode_folder_name(shader_bytecode_type type) {
    switch (type) {
    case shader_bytecode_type::dxbc: return "DXBC";
    case shader_bytecode_type::dxil: return "DXIL";
    case shader_bytecode_type::spirv: return "SPIRV";
    }
    return "unknown";
}

}  // namespace vq_gfx
