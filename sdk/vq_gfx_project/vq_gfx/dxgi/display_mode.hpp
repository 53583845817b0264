#pragma once
// A display mode of an output, and the mode a full-screen swap chain asks
// for: field by field the system's mode description.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"

namespace vq_gfx::dxgi {

struct refresh_rate {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
};

struct display_mode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    bool stereo = false;
    refresh_rate refresh;
    DXGI_MODE_SCANLINE_ORDER scanline_ordering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    DXGI_MODE_SCALING scaling = DXGI_MODE_SCALING_UNSPECIFIED;

    static display_mode from_native(const DXGI_MODE_DESC1& mode);
};
static_assert(sizeof(display_mode) == 32);

// True when `a` suits `requested` better than `b`: covering the requested
// size, then closest aspect, closest area, best scaling, best scanline
// ordering, closest refresh rate. Throws std::runtime_error for a scaling or
// scanline ordering it does not know, once it has to compare them.
class display_mode_ordering {
public:
    explicit display_mode_ordering(const display_mode& requested) : requested_(requested) {}
    bool operator()(const display_mode& a, const display_mode& b) const;

private:
    display_mode requested_;
};

}  // namespace vq_gfx::dxgi
