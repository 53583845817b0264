#pragma once
// The pipeline stage a shader is compiled for. The values are the ones the
// device's create operations pass, so they are stored and compared as is.
#include <cstdint>

namespace zel::graphics {

enum class shader_type : std::int32_t {
    vertex = 0,
    hull = 1,
    domain = 2,
    geometry = 3,
    pixel = 5,
    compute = 6,
    // A ray-tracing shader library: no entry point, exports by name.
    library = 7,
};

// How a compiler treats warnings; only `warnings_are_errors` changes
// anything, other values compile without the switch.
enum class compilation_warning_mode : std::int32_t {
    allow_warnings = 0,
    warnings_are_errors = 1,
};

// Which shader model a profile targets: the device's own, or a fixed 6.0
// (6.3 for libraries) for shaders that must run on any device.
enum class compilation_profile_mode : std::int32_t {
    device_shader_model = 0,
    fixed_shader_model_6 = 1,
};

}  // namespace zel::graphics
