#include "engine/zel/graphics/stage_shader.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

stage_shader::stage_shader(device& device, const std::string& source, const std::string& entry_point,
                           const std::string& name, shader_type stage, compilation_warning_mode warning_mode,
                           compilation_profile_mode profile_mode)
    : device_(&device), stage_(stage) {
    switch (stage) {
        case shader_type::vertex:
        case shader_type::hull:
        case shader_type::domain:
        case shader_type::geometry:
        case shader_type::pixel:
        case shader_type::compute:
            handle_ = device.create_shader(stage, source, entry_point, name, warning_mode, profile_mode);
            break;
        default: break;
    }
}

stage_shader::~stage_shader() {
    if (handle_) device_->destroy_shader(handle_);
}

}  // namespace zel::graphics
