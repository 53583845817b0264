#include "engine/zel/dxgi/display_mode_ranking.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::dxgi {
namespace {

bool fits(const ranked_mode& mode, const ranked_mode& requested) {
    return static_cast<std::int32_t>(mode.width) >= static_cast<std::int32_t>(requested.width) &&
           static_cast<std::int32_t>(mode.height) >= static_cast<std::int32_t>(requested.height);
}

float aspect_difference(const ranked_mode& mode, const ranked_mode& requested) {
    return std::fabs(static_cast<float>(mode.width) / static_cast<float>(mode.height) -
                     static_cast<float>(requested.width) / static_cast<float>(requested.height));
}

// Areas as 32-bit signed numbers, the difference taken without overflow.
std::int64_t area_difference(const ranked_mode& mode, const ranked_mode& requested) {
    const auto area = [](const ranked_mode& m) { return static_cast<std::int32_t>(m.width * m.height); };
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

bool prefer_display_mode(const ranked_mode& requested, bool refresh_rate_unspecified, rank_order order,
                         const ranked_mode& a, const ranked_mode& b) {
    const bool a_fits = fits(a, requested), b_fits = fits(b, requested);
    if (a_fits != b_fits) return a_fits;

    if (int c = compare_smaller_first(aspect_difference(a, requested), aspect_difference(b, requested)); c != 0)
        return c < 0;
    if (int c = compare_smaller_first(area_difference(a, requested), area_difference(b, requested)); c != 0)
        return c < 0;

    const auto scanline = [&]() {
        return scanline_order_rank(requested.scanline_ordering, a.scanline_ordering) -
               scanline_order_rank(requested.scanline_ordering, b.scanline_ordering);
    };
    const auto scaling = [&]() {
        return scaling_rank(requested.scaling, a.scaling) - scaling_rank(requested.scaling, b.scaling);
    };
    const bool scanline_first = order == rank_order::scanline_then_scaling;
    if (int c = scanline_first ? scanline() : scaling(); c != 0) return c > 0;
    if (int c = scanline_first ? scaling() : scanline(); c != 0) return c > 0;

    if (refresh_rate_unspecified) return refresh_rate_value(a.refresh_rate) > refresh_rate_value(b.refresh_rate);
    return compare_smaller_first(refresh_rate_distance(a.refresh_rate, requested.refresh_rate),
                                 refresh_rate_distance(b.refresh_rate, requested.refresh_rate)) < 0;
}

}  // namespace zel::dxgi
