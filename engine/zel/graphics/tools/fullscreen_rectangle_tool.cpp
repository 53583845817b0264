#include "engine/zel/graphics/tools/fullscreen_rectangle_tool.hpp"

#include <stdexcept>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/platform.hpp"

namespace zel::graphics::tools {
namespace {

device& registered_device(const zel::globals& services) {
    device* found = services.get<device>();
    if (!found) throw std::logic_error("The full-screen rectangle shaders are made by a device, and none is registered");
    return *found;
}

}  // namespace

fullscreen_rectangle_tool::fullscreen_rectangle_tool(const zel::globals& services) {
    device& owner = registered_device(services);
    const bool hlsl = shading_language(services) == 1;
    static_assert(std::size(fullscreen_rectangle_shaders) == shader_count);
    for (std::size_t i = 0; i < shader_count; ++i) {
        const fullscreen_rectangle_shader& shader = fullscreen_rectangle_shaders[i];
        shaders_[i] = std::make_shared<vertex_shader>(owner, fullscreen_rectangle_source(shader, hlsl), "VS",
                                                      shader.name, compilation_warning_mode::warnings_are_errors,
                                                      compilation_profile_mode::device_shader_model);
    }
}

}  // namespace zel::graphics::tools
