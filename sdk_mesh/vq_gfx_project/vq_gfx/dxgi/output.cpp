#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/output.hpp"

#include <stdexcept>

#include "sdk/vq_shared/dxgi_check.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

output::output(vq_platform::com_ptr<IDXGIOutput1> native) : m_native(std::move(native)) {
    VQ_DXGI_CHECK(m_native->GetDesc(&m_native_desc), "IDXGIOutput::GetDesc", "native->GetDesc(&m_native_desc)");
    m_monitor_info.cbSize = sizeof m_monitor_info;
    if (!GetMonitorInfoW(m_native_desc.Monitor, reinterpret_cast<MONITORINFO*>(&m_monitor_info)))
        throw std::runtime_error("GetMonitorInfo() failed.");
    // A device the system does not find leaves the id empty.
    m_display_device.cb = sizeof m_display_device;
    EnumDisplayDevicesW(m_monitor_info.szDevice, 0, &m_display_device, EDD_GET_DEVICE_INTERFACE_NAME);
    // The window names displays by the same conversion, so a path outside
    // ASCII matches on both sides.
    m_display_id = vq_std::to_utf8(m_display_device.DeviceID);
    m_mode_lists = load_display_mode_lists(m_native.get());
}

std::shared_ptr<display_mode> output::find_display_mode(const display_mode& requested) const {
    return find_best_display_mode(m_mode_lists, requested);
}

}  // namespace mesh
}  // namespace vq_gfx::dxgi
