#pragma once
// One monitor attached to an adapter: its description, monitor information,
// display id, and every display mode it offers, read once at construction.
#include <memory>
#include <string>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/display_mode.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

class output {
public:
    // Reads the description, the monitor and its display device, and the
    // mode lists. Throws std::runtime_error when the description, the
    // monitor information or a mode list cannot be read.
    explicit output(vq_platform::com_ptr<IDXGIOutput1> native);

    // The best mode of the requested format; throws when no list has that
    // format or the list is empty.
    std::shared_ptr<display_mode> find_display_mode(const display_mode& requested) const;

    IDXGIOutput1* native() const { return m_native.get(); }
    const DXGI_OUTPUT_DESC& desc() const { return m_native_desc; }
    const MONITORINFOEXW& monitor_info() const { return m_monitor_info; }
    const DISPLAY_DEVICEW& display_device() const { return m_display_device; }
    // The monitor's device-interface path in UTF-8, as the window names
    // displays; empty when the system found no device.
    const std::string& display_id() const { return m_display_id; }
    const std::vector<display_mode_list>& mode_lists() const { return m_mode_lists; }

private:
    vq_platform::com_ptr<IDXGIOutput1> m_native;
    DXGI_OUTPUT_DESC m_native_desc{};
    MONITORINFOEXW m_monitor_info{};
    DISPLAY_DEVICEW m_display_device{};
    std::string m_display_id;
    std::vector<display_mode_list> m_mode_lists;
};

}  // namespace mesh
}  // namespace vq_gfx::dxgi
