#include "engine_d3d11/d3d11/shader_profile.hpp"

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"

namespace zel::inline d3d11 {
namespace {

const char* stage_prefix(shader_type type) {
    switch (type) {
        case shader_type::vertex: return "vs";
        case shader_type::hull: return "hs";
        case shader_type::domain: return "ds";
        case shader_type::geometry: return "gs";
        case shader_type::pixel: return "ps";
        case shader_type::compute: return "cs";
    }
    return "";
}

}  // namespace

shader_profile shader_profile::of(shader_type type, const feature_level& level) {
    return {type, level.shader_profile_major_version(), level.shader_profile_minor_version()};
}

std::string shader_profile::string() const {
    std::string text = std::string(stage_prefix(type)) + "_" + std::to_string(major) + "_";
    if (minor >= 0) return text + std::to_string(minor);
    if (minor == -1) return text + "0_level_9_3";
    if (minor == -2 || minor == -3) return text + "0_level_9_1";
    const std::string message = "Unsupported shader profile minor version: " + std::to_string(minor);
    throw_check_failed(message.c_str(), "shader_profile", __LINE__, __PRETTY_FUNCTION__, "-");
}

std::string shader_profile::macro() const { return "#define ZEL_SHADER_PROFILE " + std::to_string(value()) + "\n"; }

}  // namespace zel::d3d11
