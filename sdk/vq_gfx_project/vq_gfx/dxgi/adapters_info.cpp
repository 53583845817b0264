#include "sdk/vq_gfx_project/vq_gfx/dxgi/adapters_info.hpp"

#include <sstream>

namespace vq_gfx::dxgi {

std::string adapter_info::label() const { return name + " (" + std::to_string(luid) + ")"; }

std::string adapters_info::report() const {
    std::ostringstream out;
    out << "Windowed tearing : " << supports_windowed_tearing << "\n";
    for (const auto& adapter : adapters) {
        out << adapter.label() << " " << (adapter.dedicated_memory >> 20) << " MiB\n";
        for (const auto& display : adapter.displays) {
            out << "  " << display.name << " desktop: " << display.desktop_width << "x" << display.desktop_height
                << " FS: " << display.supports_fullscreen << " HDR: " << display.supports_hdr
                << " LUM: " << display.max_luminance << "\n";
            out << "  " << display.display_id << "\n";
        }
    }
    return out.str();
}

}  // namespace vq_gfx::dxgi
