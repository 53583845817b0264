#pragma once
// A monitor attached to an adapter, as DXGI and the Windows display
// functions describe it when the factory is made: its description, monitor
// rectangle and work area, the monitor's device identifier and the display
// modes it offers for each listed pixel format.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/dxgi/display_mode.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {

class output {
public:
    // Takes a reference of its own on the native output. Throws
    // function_error or dxgi_error when a description cannot be read.
    explicit output(IDXGIOutput1* native);
    ~output();
    output(const output&) = delete;
    output& operator=(const output&) = delete;

    IDXGIOutput1* native() const;
    const DXGI_OUTPUT_DESC& description() const;
    const MONITORINFOEXA& monitor_info() const;
    const std::vector<display_mode_list>& display_mode_lists() const;

    // Width and height of the monitor rectangle, whichever way round it is
    // given.
    std::pair<std::uint32_t, std::uint32_t> monitor_size() const;
    std::pair<std::int32_t, std::int32_t> monitor_origin() const;
    std::pair<std::int32_t, std::int32_t> work_area_origin() const;
    // The display's current frequency in whole hertz, 60 when it cannot be
    // read.
    DXGI_RATIONAL current_refresh_rate() const;
    // The monitor's device-interface name, matched against the configured
    // display.
    std::string device_id() const;

    // The listed mode of the requested format that suits the request best
    // (display_mode_preference). Throws dxgi_error when the format has no
    // list or its list is empty.
    std::shared_ptr<display_mode> find_display_mode(const display_mode& requested) const;

    // The formats display modes are listed for, in listing order.
    static const std::array<DXGI_FORMAT, 52>& listed_formats();

private:
    void enumerate_display_modes();

    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace zel::dxgi
