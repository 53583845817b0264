#include "engine/zel/dxgi/display_mode_preference.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::dxgi {
namespace {

bool fits(const display_mode& mode, const display_mode& requested) {
    return static_cast<std::int32_t>(mode.width) >= static_cast<std::int32_t>(requested.width) &&
           static_cast<std::int32_t>(mode.height) >= static_cast<std::int32_t>(requested.height);
}

float aspect_difference(const display_mode& mode, const display_mode& requested) {
    return std::fabs(static_cast<float>(mode.width) / static_cast<float>(mode.height) -
                     static_cast<float>(requested.width) / static_cast<float>(requested.height));
}

// Areas as 32-bit signed numbers, the difference taken without overflow.
std::int64_t area_difference(const display_mode& mode, const display_mode& requested) {
    const auto area = [](const display_mode& m) { return static_cast<std::int32_t>(m.width * m.height); };
    return std::llabs(std::int64_t{area(mode)} - std::int64_t{area(requested)});
}

// -1 when a comes first, 1 when b does, 0 on a tie. A difference that is
// not a number counts as worse than any number.
template <class T>
int compare_smaller_first(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        const bool a_nan = std::isnan(a), b_nan = std::isnan(b);
        if (a_nan || b_nan) return a_nan == b_nan ? 0 : (a_nan ? 1 : -1);
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int scanline_order_rank(DXGI_MODE_SCANLINE_ORDER requested, DXGI_MODE_SCANLINE_ORDER mode) {
    static constexpr int ranks[4][4] = {{3, 2, 1, 0}, {2, 3, 1, 0}, {1, 0, 3, 2}, {1, 0, 2, 3}};
    if (requested < 0 || requested > 3 || mode < 0 || mode > 3)
        throw exceptions::any_error("dxgi::output: internal error: unrecognized scanline order");
    return ranks[requested][mode];
}

int scaling_rank(DXGI_MODE_SCALING requested, DXGI_MODE_SCALING mode) {
    static constexpr int ranks[3][3] = {{2, 1, 0}, {1, 2, 0}, {1, 0, 2}};
    if (requested < 0 || requested > 2 || mode < 0 || mode > 2)
        throw exceptions::any_error("dxgi::output: internal error: unrecognized scaling mode");
    return ranks[requested][mode];
}

float refresh_rate_value(const DXGI_RATIONAL& rate) {
    return rate.Denominator == 0 ? 0.0f
                                 : static_cast<float>(rate.Numerator) / static_cast<float>(rate.Denominator);
}

float refresh_rate_distance(const DXGI_RATIONAL& mode, const DXGI_RATIONAL& requested) {
    const float a = refresh_rate_value(mode);
    const float b = refresh_rate_value(requested);
    if (a > 0.0f && b > 0.0f) return std::fabs(a - b);
    return 0.0f;
}

display_mode_preference::display_mode_preference(const display_mode& requested, bool refresh_rate_unspecified)
    : requested_(requested), refresh_rate_unspecified_(refresh_rate_unspecified) {}

bool display_mode_preference::operator()(const display_mode& a, const display_mode& b) const {
    const bool a_fits = fits(a, requested_), b_fits = fits(b, requested_);
    if (a_fits != b_fits) return a_fits;

    if (int c = compare_smaller_first(aspect_difference(a, requested_), aspect_difference(b, requested_)); c != 0)
        return c < 0;
    if (int c = compare_smaller_first(area_difference(a, requested_), area_difference(b, requested_)); c != 0)
        return c < 0;

    const int a_scanline = scanline_order_rank(requested_.scanline_ordering, a.scanline_ordering);
    const int b_scanline = scanline_order_rank(requested_.scanline_ordering, b.scanline_ordering);
    if (a_scanline != b_scanline) return a_scanline > b_scanline;

    const int a_scaling = scaling_rank(requested_.scaling, a.scaling);
    const int b_scaling = scaling_rank(requested_.scaling, b.scaling);
    if (a_scaling != b_scaling) return a_scaling > b_scaling;

    if (refresh_rate_unspecified_) return refresh_rate_value(a.refresh_rate) > refresh_rate_value(b.refresh_rate);
    return compare_smaller_first(refresh_rate_distance(a.refresh_rate, requested_.refresh_rate),
                                 refresh_rate_distance(b.refresh_rate, requested_.refresh_rate)) < 0;
}

}  // namespace zel::dxgi
