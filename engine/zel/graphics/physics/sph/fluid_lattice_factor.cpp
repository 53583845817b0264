#include "engine/zel/graphics/physics/sph/fluid_lattice_factor.hpp"

#include <cmath>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics::physics::sph {

float fluid_lattice_factor::value(float h, float n) {
    if (valid_ && h == h_ && n == n_) return factor_;
    factor_ = compute(h, n);
    h_ = h;
    n_ = n;
    valid_ = true;
    return factor_;
}

float fluid_lattice_factor::compute(float h, float n) {
    if (!(n > 0.0f) || !std::isfinite(n))
        throw exceptions::any_error((boost::format("Fluid \"rest_density\" gives a number density of %1%, "
                                                   "it must be a finite number above 0") %
                                     n)
                                        .str());
    if (!(h > 0.0f) || !std::isfinite(h))
        throw exceptions::any_error((boost::format("Fluid \"kernel_radius\" gives a smoothing length of %1%, "
                                                   "it must be a finite number above 0") %
                                     h)
                                        .str());
    const double a = std::cbrt(static_cast<double>(n));
    const double reach = std::ceil(2.0 * static_cast<double>(h) * a);
    if (reach > static_cast<double>(max_half_extent))
        throw exceptions::any_error((boost::format("Fluid \"kernel_radius\" is too large: the lattice of smoothing "
                                                   "length %1% spans %2% points either side, at most %3%") %
                                     h % reach % max_half_extent)
                                        .str());
    const auto m = static_cast<std::int64_t>(reach);
    const double hd = h;
    const double h2 = hd * hd;
    // The gradient constant of the spiky kernel, -45 / (pi h^6).
    const double c = -14.323944 / std::pow(hd, 6.0);
    double sx = 0.0, sy = 0.0, sz = 0.0, q = 0.0;
    for (std::int64_t i = -m; i <= m; ++i)
        for (std::int64_t j = -m; j <= m; ++j)
            for (std::int64_t k = -m; k <= m; ++k) {
                const double px = static_cast<double>(i) / a;
                const double py = static_cast<double>(j) / a;
                const double pz = static_cast<double>(k) / a;
                const double l2 = px * px + py * py + pz * pz;
                if (l2 > h2) continue;
                const double l = std::sqrt(l2);
                if (!(l > 0.0 && l < hd)) continue;
                const double s = (hd - l) * (hd - l) * c / l;
                const double gx = s * px, gy = s * py, gz = s * pz;
                sx += gx;
                sy += gy;
                sz += gz;
                q += gx * gx + gy * gy + gz * gz;
            }
    const double nd = n;
    // Scaled by n before squaring: the raw sums of a fine lattice are large.
    return static_cast<float>((1.0 / nd) /
                              ((sx / nd) * (sx / nd) + (sy / nd) * (sy / nd) + (sz / nd) * (sz / nd) + q / (nd * nd)));
}

}  // namespace zel::graphics::physics::sph
