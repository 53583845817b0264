#include "sdk/vq_gfx_project/vq_gfx/dxgi/output.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sdk/vq_shared/dxgi_check.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::dxgi {

const std::vector<DXGI_FORMAT>& output::mode_formats() { return display_mode_formats(); }

std::string display_info::label() const { return name + " (" + display_id + ")"; }

output::output(vq_platform::com_ptr<IDXGIOutput6> native) : m_native(std::move(native)) {
    VQ_DXGI_CHECK(m_native->GetDesc1(&m_native_desc), "IDXGIOutput6::GetDesc1", "native->GetDesc1(&m_native_desc)");
    m_monitor_info = {};
    m_monitor_info.cbSize = sizeof m_monitor_info;
    if (!GetMonitorInfoW(m_native_desc.Monitor, reinterpret_cast<MONITORINFO*>(&m_monitor_info)))
        throw std::runtime_error("GetMonitorInfo() failed.");
    // An unfilled device leaves the display id empty.
    m_display_device.cb = sizeof m_display_device;
    EnumDisplayDevicesW(m_monitor_info.szDevice, 0, &m_display_device, EDD_GET_DEVICE_INTERFACE_NAME);
    // The same conversion the window's display search makes, so that both
    // name a monitor with a path outside ASCII alike.
    m_display_id = vq_std::to_utf8(m_display_device.DeviceID);
}

void output::load_display_modes() { m_mode_lists = load_display_mode_lists(m_native.get()); }

std::shared_ptr<display_mode> output::find_best_display_mode(const display_mode& requested) const {
    return dxgi::find_best_display_mode(m_mode_lists, requested);
}

display_info output::info() const {
    display_info d;
    d.name = vq_std::to_utf8(m_display_device.DeviceString);
    d.display_id = m_display_id;
    d.supports_hdr = m_native_desc.ColorSpace == DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020;
    d.supports_fullscreen = !m_mode_lists.empty();
    d.max_luminance = m_native_desc.MaxLuminance;
    const RECT& r = m_monitor_info.rcMonitor;
    d.desktop_width = std::abs(r.right - r.left);
    d.desktop_height = std::abs(r.bottom - r.top);
    return d;
}

}  // namespace vq_gfx::dxgi
