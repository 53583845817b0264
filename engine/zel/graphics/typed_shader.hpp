#pragma once
// A shader whose stage is fixed at compile time; the template argument is
// the stage's shader_type value. Program builders keep their stages as
// shared typed shaders, so one compiled stage can serve several programs
// and each slot accepts only its own stage.
#include <cstdint>
#include <string>

#include "engine/zel/graphics/stage_shader.hpp"

namespace zel::graphics {

template <std::int32_t Type>
class typed_shader final : public stage_shader {
public:
    static constexpr shader_type type = static_cast<shader_type>(Type);

    // Asks the device for the stage's shader; a device error propagates and
    // no shader is made.
    typed_shader(device& device, const std::string& source, const std::string& entry_point, const std::string& name,
                 compilation_warning_mode warning_mode, compilation_profile_mode profile_mode)
        : stage_shader(device, source, entry_point, name, type, warning_mode, profile_mode) {}
};

using vertex_shader = typed_shader<0>;
using hull_shader = typed_shader<1>;
using domain_shader = typed_shader<2>;
using geometry_shader = typed_shader<3>;
using pixel_shader = typed_shader<5>;
using compute_shader = typed_shader<6>;

}  // namespace zel::graphics
