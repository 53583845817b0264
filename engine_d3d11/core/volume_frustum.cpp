#include "engine_d3d11/core/volume_frustum.hpp"

#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::math::inline d3d11 {

void volume_frustum::set_plane(int index, float a, float b, float c, float d) {
    reference_planes_.at(static_cast<std::size_t>(index)) = plane_from_homogeneous({a, b, c, d});
}

void volume_frustum::update_planes() {
    if (planes_valid) return;
    // A reference point r reaches clip space as P·R·r; the clip volume's
    // half-spaces are the sums and differences of that product's rows.
    const matrix4 clip = multiply(projection, reference_to_local);
    const auto c0 = row(clip, 0), c1 = row(clip, 1), c2 = row(clip, 2), c3 = row(clip, 3);
    const auto set = [this](int index, const std::array<float, 4>& a, const std::array<float, 4>& b, float sign) {
        set_plane(index, a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]);
    };
    set(0, c3, c0, 1.0f);
    set(1, c3, c0, -1.0f);
    set(2, c3, c1, -1.0f);
    set(3, c3, c1, 1.0f);
    set_plane(4, c2[0], c2[1], c2[2], c2[3]);
    set(5, c3, c2, -1.0f);

    const auto inv = inverse(local_to_reference);
    if (!inv) matrix_not_invertible::raise("volume_frustum local_to_reference not invertible");
    for (std::size_t k = 0; k < local_planes.size(); ++k)
        reference_planes_[6 + k] = transform_local_plane(local_planes[k], *inv);
    planes_valid = true;
}

// A point is inside where its distance to every active plane is at least 0.
// "Not at least −r" rather than "below −r", so that a NaN distance excludes.
template <class Bound>
bool volume_frustum::intersects(const Bound& b) {
    update_planes();
    if (active_mask == 0) return true;
    for (int i = 0; i < 12; ++i) {
        if (!(active_mask & (std::uint64_t{1} << i))) continue;
        const plane& pl = reference_planes_[i];
        if (!(pl.distance(b.centre) >= -extent_along(b, pl.normal()))) return false;
    }
    return true;
}

template <class Bound>
int volume_frustum::classify(const Bound& b) {
    update_planes();
    if (active_mask == 0) return intersecting;
    bool wholly_inside = true;
    for (int i = 0; i < 12; ++i) {
        if (!(active_mask & (std::uint64_t{1} << i))) continue;
        const plane& pl = reference_planes_[i];
        const float s = pl.distance(b.centre);
        const float r = extent_along(b, pl.normal());
        if (!(s >= -r)) return outside;
        if (s <= r) wholly_inside = false;
    }
    return wholly_inside ? inside : intersecting;
}

bool volume_frustum::intersects_oriented_box(const oriented_box& b) { return intersects(b); }
bool volume_frustum::intersects_box(const box& b) { return intersects(b); }
bool volume_frustum::intersects_sphere(const sphere& s) { return intersects(s); }
int volume_frustum::classify_oriented_box(const oriented_box& b) { return classify(b); }
int volume_frustum::classify_box(const box& b) { return classify(b); }
int volume_frustum::classify_sphere(const sphere& s) { return classify(s); }

}  // namespace zel::math::d3d11
