#pragma once
// Machines the DXGI layer's tests describe.
#include <string>

#include "platform/machine/machine.hpp"

namespace vq_gfx::dxgi::testing {

// The HDR monitor's device path: not ASCII, as a vendor's name can be.
inline const std::string hdr_display_id =
    "\\\\?\\DISPLAY#HDR\u00c50042#4&2a&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";

// Two adapters in enumeration order: a small office adapter driving a plain
// 1920x1080 monitor, and a large studio adapter driving an HDR monitor of
// 2560x1440 to its right.
inline platform::machine_description office_and_studio() {
    platform::machine_description d;
    d.adapters.clear();
    auto office = platform::default_adapter();
    office.name = "Office Graphics";
    office.dedicated_video_memory = 512ull << 20;
    office.luid_low = 4660;
    auto studio = platform::default_adapter();
    studio.name = "Studio Graphics";
    studio.dedicated_video_memory = 12ull << 30;
    studio.luid_low = 0x2000;
    studio.luid_high = 1;
    auto& hdr = studio.outputs[0];
    hdr.primary = false;
    hdr.monitor_device_id = hdr_display_id;
    hdr.monitor_name = "Studio HDR 27";
    hdr.desktop = {1920, 0, 4480, 1440};
    hdr.current_mode.width = 2560;
    hdr.current_mode.height = 1440;
    hdr.color_space = 12;
    hdr.bits_per_color = 10;
    hdr.max_luminance = 1015.5f;
    hdr.modes.clear();
    for (std::uint32_t format : {10u, 24u, 28u}) {
        platform::display_mode_description m;
        m.width = 2560;
        m.height = 1440;
        m.format = format;
        hdr.modes.push_back(m);
    }
    d.adapters = {office, studio};
    return d;
}

}  // namespace vq_gfx::dxgi::testing
