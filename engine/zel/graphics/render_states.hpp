#pragma once
// The fixed-function states of one pipeline, chosen from the device's
// standard state set, and the text its pipeline name gets appended.
#include <string>

namespace zel::graphics {

class blend_state;
class depth_stencil_state;
class rasterizer_state;

struct render_states {
    // Not owned: the standard set lives as long as the device.
    const blend_state* blend = nullptr;
    const depth_stencil_state* depth_stencil = nullptr;
    const rasterizer_state* rasterizer = nullptr;
    // Empty, or "_wireframe".
    std::string name;
};

}  // namespace zel::graphics
