#include "engine/zel/dxgi/display_mode_preference.hpp"

namespace zel::dxgi {
namespace {

ranked_mode ranked(const display_mode& mode) {
    return {mode.width, mode.height, mode.refresh_rate, mode.scanline_ordering, mode.scaling};
}

}  // namespace

display_mode_preference::display_mode_preference(const display_mode& requested, bool refresh_rate_unspecified)
    : requested_(requested), refresh_rate_unspecified_(refresh_rate_unspecified) {}

bool display_mode_preference::operator()(const display_mode& a, const display_mode& b) const {
    return prefer_display_mode(ranked(requested_), refresh_rate_unspecified_, rank_order::scanline_then_scaling,
                               ranked(a), ranked(b));
}

}  // namespace zel::dxgi
