#pragma once
// Six vertex shaders that cover the whole viewport with one triangle made
// from the vertex index: full-screen passes pair one of them with their own
// pixel shader and draw three vertices (0, 1, 2) as a triangle list with no
// vertex buffer bound.
#include <array>
#include <memory>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/typed_shader.hpp"

namespace zel::graphics::tools {

class fullscreen_rectangle_tool {
public:
    static constexpr std::size_t shader_count = 6;

    // Takes the device and the platform flag from `services` (HLSL when no
    // platform record is registered) and compiles the six shaders; throws
    // std::logic_error when no device is registered, and compilation
    // failures pass on.
    explicit fullscreen_rectangle_tool(const zel::globals& services);

    // Depth 0, no texture coordinate.
    const std::shared_ptr<vertex_shader>& fullscreen_rectangle() const { return shaders_[0]; }
    const std::shared_ptr<vertex_shader>& fullscreen_rectangle_depth_one() const { return shaders_[1]; }
    // Texture coordinates (0, 0) at the top left of the target.
    const std::shared_ptr<vertex_shader>& fullscreen_rectangle_texcoord() const { return shaders_[2]; }
    const std::shared_ptr<vertex_shader>& fullscreen_rectangle_depth_one_texcoord() const { return shaders_[3]; }
    const std::shared_ptr<vertex_shader>& fullscreen_rectangle_depth_one_inverted_y_texcoord() const {
        return shaders_[4];
    }
    const std::shared_ptr<vertex_shader>& fullscreen_rectangle_depth_one_inverted_x_texcoord() const {
        return shaders_[5];
    }
    // In the order above, which is the order of the shader-name table.
    const std::array<std::shared_ptr<vertex_shader>, shader_count>& shaders() const { return shaders_; }

private:
    std::array<std::shared_ptr<vertex_shader>, shader_count> shaders_;
};

}  // namespace zel::graphics::tools
