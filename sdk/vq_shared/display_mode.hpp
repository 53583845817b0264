#pragma once
// A display mode of an output, and the mode a full-screen swap chain asks
// for: field by field the system's mode description. Both SDK builds list
// an output's modes and pick the one closest to a request alike.
#include <cstdint>
#include <memory>
#include <vector>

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

// The modes an output offers in one format.
struct display_mode_list {
    DXGI_FORMAT format;
    std::vector<display_mode> modes;
};

// The formats whose modes are listed, in listing order: every colour format
// a display can show, no typeless, depth-stencil or block-compressed one.
const std::vector<DXGI_FORMAT>& display_mode_formats();

// The output's modes (interlaced and scaled ones included) per format of
// display_mode_formats(), only formats that have modes. Throws the failed
// call's report.
std::vector<display_mode_list> load_display_mode_lists(IDXGIOutput1* output);

// The best mode of the requested format for `requested` (see
// display_mode_ordering). Throws std::runtime_error when no list has that
// format or the list is empty.
std::shared_ptr<display_mode> find_best_display_mode(const std::vector<display_mode_list>& lists,
                                                     const display_mode& requested);

}  // namespace vq_gfx::dxgi
