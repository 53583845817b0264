#pragma once
// A monitor of an adapter as the Direct3D 11 programs see it: its
// description, monitor information and the display modes it offers for
// every presentable format, all read once at construction.
#include <array>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/dxgi/display_mode.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi::inline d3d11 {

class output {
public:
    // Takes a reference of its own. Throws function_error when a DXGI call
    // fails, dxgi_error when the monitor cannot be queried.
    explicit output(IDXGIOutput* native);
    ~output();
    output(const output&) = delete;
    output& operator=(const output&) = delete;

    IDXGIOutput* native() const;
    const DXGI_OUTPUT_DESC& description() const;
    const MONITORINFOEXA& monitor_info() const;
    // One entry per listed format the output offers modes for, in the
    // order of listed_formats().
    const std::vector<display_mode_list>& display_mode_lists() const;

    // The offered mode of the wanted format that comes closest to `wanted`:
    // fit, aspect, area, scaling, scanline order, refresh. A refresh
    // denominator of 0 asks for the highest rate. Throws dxgi_error when the
    // format has no list or an empty one.
    boost::shared_ptr<display_mode> closest_display_mode(const DXGI_MODE_DESC& wanted) const;

    // The 52 formats from 1 to 88 that are neither typeless, depth nor
    // block-compressed, in listing order.
    static const std::array<DXGI_FORMAT, 52>& listed_formats();

private:
    struct state;
    std::unique_ptr<state> m_state;
};

}  // namespace zel::dxgi::inline d3d11
