#pragma once
// What the program reports of the machine's adapters and displays: values
// copied out of the live objects, and the report text printed, stored in
// result documents and appended to display-selection errors.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dxgi/display_info.hpp"

namespace vq_gfx::dxgi {

struct adapter_info {
    std::string name;
    std::uint64_t luid = 0;
    std::uint64_t dedicated_memory = 0;  // bytes
    std::vector<display_info> displays;

    // name + " (" + the LUID in decimal + ")"
    std::string label() const;
};

struct adapters_info {
    bool supports_windowed_tearing = false;
    std::vector<adapter_info> adapters;  // never the software adapter

    // "Windowed tearing : 0|1", then per adapter its label and whole MiB of
    // dedicated memory, and per display two lines (name, desktop size,
    // full-screen and HDR support, luminance; then the display id), each
    // line ending in "\n".
    std::string report() const;
};

}  // namespace vq_gfx::dxgi
