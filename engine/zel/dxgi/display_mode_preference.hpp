#pragma once
// The order in which an output prefers its display modes for a requested
// one: the shared ranking (display_mode_ranking.hpp) with scanline ordering
// asked before scaling.
#include "engine/zel/dxgi/display_mode.hpp"
#include "engine/zel/dxgi/display_mode_ranking.hpp"

namespace zel::dxgi {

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
