#pragma once
// Where a display lies on the desktop, found by its display id: the
// device-interface path of its monitor, the text that names a monitor
// throughout the SDK.
#include <cstdint>
#include <string>

namespace vq_platform {

struct display_placement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string display_id;
    std::string device_name;  // UTF-8, as "\\.\DISPLAY1"
};

// Looks through the displays in order for the one whose first monitor's
// device-interface path, in UTF-8, equals `display_id` exactly; displays
// without a monitor or current settings are passed over. False when none
// matches.
bool find_display(const std::string& display_id, display_placement& placement);

}  // namespace vq_platform
