#pragma once
// The ranking of an output's display modes against a wanted one, shared by
// every tree that picks a full-screen mode: modes covering the wanted size
// first, then the closest aspect, the closest area, the scaling and
// scanline ordering that serve the wanted ones best, and the best refresh
// rate. The trees differ only in whether scaling or scanline ordering is
// asked first. Only platform types are used here, so each tree keeps its
// own display-mode record.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {

// What the ranking reads of a mode.
struct ranked_mode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A denominator of 0 means the rate is unspecified.
    DXGI_RATIONAL refresh_rate{0, 0};
    DXGI_MODE_SCANLINE_ORDER scanline_ordering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    DXGI_MODE_SCALING scaling = DXGI_MODE_SCALING_UNSPECIFIED;
};

// Which of the two rank tables decides first when fit, aspect and area tie.
enum class rank_order { scanline_then_scaling, scaling_then_scanline };

// How well a mode's scanline ordering and scaling serve the requested ones
// (higher is better); unknown values throw zel::exceptions::any_error.
int scanline_order_rank(DXGI_MODE_SCANLINE_ORDER requested, DXGI_MODE_SCANLINE_ORDER mode);
int scaling_rank(DXGI_MODE_SCALING requested, DXGI_MODE_SCALING mode);

// Numerator over denominator in single precision; 0 when unspecified.
float refresh_rate_value(const DXGI_RATIONAL& rate);

// |rate(mode) - rate(requested)| when both rates are above 0, else 0.
float refresh_rate_distance(const DXGI_RATIONAL& mode, const DXGI_RATIONAL& requested);

// True when `a` is preferred to `b` for `requested`: a strict weak ordering
// for sorting. With `refresh_rate_unspecified` the higher rate wins, else
// the nearer one. A mode whose aspect cannot be compared (a zero height)
// ranks behind every mode whose aspect can, and such modes tie on aspect.
bool prefer_display_mode(const ranked_mode& requested, bool refresh_rate_unspecified, rank_order order,
                         const ranked_mode& a, const ranked_mode& b);

}  // namespace zel::dxgi
