#pragma once
// The order in which an output prefers its display modes for a requested
// one: modes covering the request first, then the closest aspect, the
// closest area, the best scanline ordering and scaling, and the best
// refresh rate.
#include "engine/zel/dxgi/display_mode.hpp"

namespace zel::dxgi {

// How well a mode's scanline ordering and scaling serve the requested ones
// (higher is better); unknown values throw zel::exceptions::any_error.
int scanline_order_rank(DXGI_MODE_SCANLINE_ORDER requested, DXGI_MODE_SCANLINE_ORDER mode);
int scaling_rank(DXGI_MODE_SCALING requested, DXGI_MODE_SCALING mode);

// Numerator over denominator in single precision; 0 when unspecified.
float refresh_rate_value(const DXGI_RATIONAL& rate);

// |rate(mode) - rate(requested)| when both rates are above 0, else 0.
float refresh_rate_distance(const DXGI_RATIONAL& mode, const DXGI_RATIONAL& requested);

// A strict weak ordering for sorting: true when `a` is preferred to `b`.
// A mode whose aspect cannot be compared (a zero height) ranks behind
// every mode whose aspect can, and such modes tie on aspect among
// themselves.
class display_mode_preference {
public:
    display_mode_preference(const display_mode& requested, bool refresh_rate_unspecified);

    bool operator()(const display_mode& a, const display_mode& b) const;

private:
    display_mode requested_;
    bool refresh_rate_unspecified_;
};

}  // namespace zel::dxgi
