#pragma once
// The compile target of a stage on the device's shader model, and the
// preamble line that tells every HLSL source which model it is compiled
// for. A negative minor number names a level 9 profile: -1 for 9_3, -2 for
// 9_2 and -3 for 9_1.
#include <string>

#include "engine_d3d11/d3d11/shader_type.hpp"

namespace zel::inline d3d11 {

class feature_level;

struct shader_profile {
    shader_type type = shader_type::vertex;
    int major = 0;
    int minor = 0;

    // The stage's profile on the feature level's shader model; throws
    // d3d11_error "Unsupported feature level." for a level without one.
    static shader_profile of(shader_type type, const feature_level& level);

    // "ps_5_0", "vs_4_1", "ps_4_0_level_9_3"; level 9_2 compiles for the 9_1
    // profile. Any other negative minor number throws d3d11_error
    // "Unsupported shader profile minor version: <minor>".
    std::string string() const;
    // 10 * major + minor: 50, 41, 40, 39, 38, 37.
    int value() const { return 10 * major + minor; }
    // "#define ZEL_SHADER_PROFILE <value>\n".
    std::string macro() const;
};

}  // namespace zel::d3d11
