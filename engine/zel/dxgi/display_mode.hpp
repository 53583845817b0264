#pragma once
// A display mode of an output, and the modes an output lists for one format.
#include <cstdint>
#include <vector>

#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {

struct display_mode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    bool stereo = false;
    // A denominator of 0 means the rate is unspecified.
    DXGI_RATIONAL refresh_rate{0, 0};
    DXGI_MODE_SCANLINE_ORDER scanline_ordering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    DXGI_MODE_SCALING scaling = DXGI_MODE_SCALING_UNSPECIFIED;

    display_mode() = default;
    display_mode(std::uint32_t width, std::uint32_t height, DXGI_FORMAT format, bool stereo,
                 DXGI_RATIONAL refresh_rate, DXGI_MODE_SCANLINE_ORDER scanline_ordering, DXGI_MODE_SCALING scaling)
        : width(width), height(height), format(format), stereo(stereo), refresh_rate(refresh_rate),
          scanline_ordering(scanline_ordering), scaling(scaling) {}
    explicit display_mode(const DXGI_MODE_DESC1& desc)
        : display_mode(desc.Width, desc.Height, desc.Format, desc.Stereo == 1, desc.RefreshRate,
                       desc.ScanlineOrdering, desc.Scaling) {}
    // The mode a swap chain was described with.
    display_mode(const DXGI_SWAP_CHAIN_DESC1& desc, const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen)
        : display_mode(desc.Width, desc.Height, desc.Format, desc.Stereo == 1, fullscreen.RefreshRate,
                       fullscreen.ScanlineOrdering, fullscreen.Scaling) {}
};

// One pixel format and its modes in the order the output listed them.
struct display_mode_list {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    std::vector<display_mode> modes;
};

}  // namespace zel::dxgi
