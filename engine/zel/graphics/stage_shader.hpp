#pragma once
// A shader of one pipeline stage, made by the device from HLSL text. The
// device compiles it at once or on a worker thread (deferred creation);
// pipeline states built from it wait for it either way.
#include <string>

#include "engine/zel/graphics/shader_type.hpp"

namespace zel::graphics {

class device;
// The device's record of one shader; its contents belong to the device.
struct native_shader;

class stage_shader {
public:
    // Stages without a create operation (4, library) hold no shader.
    stage_shader(device& device, const std::string& source, const std::string& entry_point, const std::string& name,
                 shader_type stage, compilation_warning_mode warning_mode, compilation_profile_mode profile_mode);
    ~stage_shader();
    stage_shader(const stage_shader&) = delete;
    stage_shader& operator=(const stage_shader&) = delete;

    shader_type stage() const { return stage_; }
    // Null for a stage that has no shader.
    native_shader* native() const { return handle_; }

private:
    device* device_;
    native_shader* handle_ = nullptr;
    shader_type stage_;
};

}  // namespace zel::graphics
