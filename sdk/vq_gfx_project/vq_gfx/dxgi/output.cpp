#include "sdk/vq_gfx_project/vq_gfx/dxgi/output.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sdk/vq_gfx_project/vq_gfx/dxgi/dxgi_check.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::dxgi {

const std::vector<DXGI_FORMAT>& output::mode_formats() {
    // Every colour format a display can show: no typeless, depth-stencil or
    // block-compressed format.
    static const std::vector<DXGI_FORMAT> formats = [] {
        std::vector<DXGI_FORMAT> list;
        for (std::uint32_t f : {2,  3,  4,  6,  7,  8,  10, 11, 12, 13, 14, 16, 17, 18, 24, 25, 26, 28,
                                29, 30, 31, 32, 34, 35, 36, 37, 38, 41, 42, 43, 49, 50, 51, 52, 54, 56,
                                57, 58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 85, 86, 87, 88})
            list.push_back(static_cast<DXGI_FORMAT>(f));
        return list;
    }();
    return formats;
}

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

void output::load_display_modes() {
    m_mode_lists.clear();
    const UINT flags = m_mode_enumeration_flags;
    for (const DXGI_FORMAT format : mode_formats()) {
        UINT count = 0;
        const HRESULT result = m_native->GetDisplayModeList(format, flags, &count, nullptr);
        if (result == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE) continue;
        if (result != S_OK) VQ_DXGI_FAIL(result, "IDXGIOutput::GetDisplayModeList", "result");
        if (count == 0) continue;
        std::vector<DXGI_MODE_DESC1> modes(count);
        VQ_DXGI_CHECK(m_native->GetDisplayModeList1(format, flags, &count, &modes[0]),
                      "IDXGIOutput::GetDisplayModeList1",
                      "m_native->GetDisplayModeList1(format, flags, &count, &modes[0])");
        // The list can shrink between the two calls; entries it did not fill
        // are no modes and must not be chosen.
        modes.resize(std::min<std::size_t>(count, modes.size()));
        if (modes.empty()) continue;
        mode_list list{format, {}};
        for (const auto& m : modes) list.modes.push_back(display_mode::from_native(m));
        m_mode_lists.push_back(std::move(list));
    }
}

std::shared_ptr<display_mode> output::find_best_display_mode(const display_mode& requested) const {
    const auto found = std::find_if(m_mode_lists.begin(), m_mode_lists.end(),
                                    [&](const mode_list& l) { return l.format == requested.format; });
    if (found == m_mode_lists.end()) throw std::runtime_error("Display mode list not found for given format");
    if (found->modes.empty()) throw std::runtime_error("output: No display mode for requested format available.");
    std::vector<display_mode> candidates = found->modes;
    std::sort(candidates.begin(), candidates.end(), display_mode_ordering(requested));
    return std::make_shared<display_mode>(candidates.front());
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
