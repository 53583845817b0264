#pragma once
// One monitor attached to an adapter: its description, monitor rectangle,
// display id, and every display mode it offers in the formats a swap chain
// can show.
#include <memory>
#include <string>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/display_info.hpp"
#include "sdk/vq_shared/display_mode.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dxgi {

class output {
public:
    using mode_list = display_mode_list;

    // The formats whose modes are listed, in listing order.
    static const std::vector<DXGI_FORMAT>& mode_formats();

    // Reads the description, the monitor information and the display
    // device. Throws std::runtime_error when the description or the monitor
    // information cannot be read.
    explicit output(vq_platform::com_ptr<IDXGIOutput6> native);

    // Fills the mode lists (once, right after construction).
    void load_display_modes();

    // The best mode of the requested format for `requested` (see
    // display_mode_ordering). Throws std::runtime_error when no list has
    // that format or the list is empty.
    std::shared_ptr<display_mode> find_best_display_mode(const display_mode& requested) const;

    // The display's part of the adapter report.
    display_info info() const;

    IDXGIOutput6* native() const { return m_native.get(); }
    const DXGI_OUTPUT_DESC1& desc() const { return m_native_desc; }
    const MONITORINFOEXW& monitor_info() const { return m_monitor_info; }
    const std::string& display_id() const { return m_display_id; }
    const std::vector<mode_list>& mode_lists() const { return m_mode_lists; }

private:
    vq_platform::com_ptr<IDXGIOutput6> m_native;
    DXGI_OUTPUT_DESC1 m_native_desc{};
    MONITORINFOEXW m_monitor_info{};
    DISPLAY_DEVICEW m_display_device{};
    std::string m_display_id;
    std::vector<mode_list> m_mode_lists;
};

}  // namespace vq_gfx::dxgi
