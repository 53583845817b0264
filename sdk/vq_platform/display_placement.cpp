#include "sdk/vq_platform/display_placement.hpp"

#include "platform/win32/win32.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_platform {

bool find_display(const std::string& display_id, display_placement& placement) {
    for (DWORD index = 0;; ++index) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0)) return false;
        DISPLAY_DEVICEW monitor{};
        monitor.cb = sizeof monitor;
        if (!EnumDisplayDevicesW(device.DeviceName, 0, &monitor, EDD_GET_DEVICE_INTERFACE_NAME)) continue;
        const std::string id = vq_std::to_utf8(monitor.DeviceID);
        if (id != display_id) continue;
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        if (!EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) continue;
        placement.x = mode.display.dmPosition.x;
        placement.y = mode.display.dmPosition.y;
        placement.width = static_cast<std::int32_t>(mode.dmPelsWidth);
        placement.height = static_cast<std::int32_t>(mode.dmPelsHeight);
        placement.display_id = id;
        placement.device_name = vq_std::to_utf8(device.DeviceName);
        return true;
    }
}

}  // namespace vq_platform
