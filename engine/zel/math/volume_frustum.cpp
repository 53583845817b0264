#include "engine/zel/math/volume_frustum.hpp"

#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::math {

volume_frustum::volume_frustum(bool zero_to_one_depth) : zero_to_one_depth_(zero_to_one_depth) {}

void volume_frustum::invalidate() { planes_valid_ = false; }

void volume_frustum::update_planes() {
    // A reference point r reaches clip space as P·r; the clip volume's
    // half-spaces are then the rows' sums and differences.
    const matrix4 p = multiply(local_to_clip, reference_to_local);
    const auto r0 = row(p, 0), r1 = row(p, 1), r2 = row(p, 2), r3 = row(p, 3);
    const auto combine = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float sign) {
        return std::array<float, 4>{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
    };
    test_planes_[0] = plane_from_homogeneous(combine(r3, r0, 1.0f));                            // left
    test_planes_[1] = plane_from_homogeneous(combine(r3, r0, -1.0f));                           // right
    test_planes_[2] = plane_from_homogeneous(combine(r3, r1, -1.0f));                           // top
    test_planes_[3] = plane_from_homogeneous(combine(r3, r1, 1.0f));                            // bottom
    test_planes_[4] = plane_from_homogeneous(zero_to_one_depth_ ? r2 : combine(r3, r2, 1.0f));  // near
    test_planes_[5] = plane_from_homogeneous(combine(r3, r2, -1.0f));                           // far

    // The local planes use a fresh inverse: local-to-reference may have been
    // stored by a set_local_to_reference that failed.
    const auto inv = inverse(local_to_reference);
    if (!inv) matrix_not_invertible::raise("volume_frustum local_to_reference not invertible");
    for (int i = 0; i < 6; ++i) test_planes_[6 + i] = transform_local_plane(local_planes[i], *inv);
    planes_valid_ = true;
}

template <class Bound>
bool volume_frustum::intersects(const Bound& b) {
    if (active_mask == 0) return true;
    if (!planes_valid_) update_planes();
    for (int i = 0; i < 12; ++i) {
        if (!(active_mask & (std::uint64_t{1} << i))) continue;
        const plane& pl = test_planes_[i];
        if (pl.distance(b.centre) < -extent_along(b, pl.normal())) return false;
    }
    return true;
}

template <class Bound>
int volume_frustum::classify(const Bound& b) {
    if (active_mask == 0) return intersecting;
    if (!planes_valid_) update_planes();
    bool all_inside = true;
    for (int i = 0; i < 12; ++i) {
        if (!(active_mask & (std::uint64_t{1} << i))) continue;
        const plane& pl = test_planes_[i];
        const float s = pl.distance(b.centre);
        const float e = extent_along(b, pl.normal());
        if (s < -e) return outside;
        if (!(s > e)) all_inside = false;
    }
    return all_inside ? inside : intersecting;
}

bool volume_frustum::intersects_oriented_box(const oriented_box& b) { return intersects(b); }
bool volume_frustum::intersects_box(const box& b) { return intersects(b); }
bool volume_frustum::intersects_sphere(const sphere& s) { return intersects(s); }
int volume_frustum::classify_oriented_box(const oriented_box& b) { return classify(b); }
int volume_frustum::classify_box(const box& b) { return classify(b); }
int volume_frustum::classify_sphere(const sphere& s) { return classify(s); }

}  // namespace zel::math
