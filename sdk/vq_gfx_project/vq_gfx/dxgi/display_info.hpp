#pragma once
// What the adapter report tells of one display.
#include <cstdint>
#include <string>

namespace vq_gfx::dxgi {

struct display_info {
    std::string name;        // the monitor's name
    std::string display_id;  // the monitor's device-interface path
    bool supports_hdr = false;
    bool supports_fullscreen = false;
    float max_luminance = 0.0f;  // nits
    std::int32_t desktop_width = 0;
    std::int32_t desktop_height = 0;

    // name + " (" + display id + ")"
    std::string label() const;
};

}  // namespace vq_gfx::dxgi
