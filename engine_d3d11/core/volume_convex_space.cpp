#include "engine_d3d11/core/volume_convex_space.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::math::inline d3d11 {
namespace {

[[noreturn]] void classification_not_implemented() {
    throw exceptions::any_error("volume_convex_space::do_intersection() not implemented");
}

}  // namespace

void volume_convex_space::update_planes() {
    if (planes_valid) return;
    const auto inv = inverse(local_to_reference);
    if (!inv) matrix_not_invertible::raise("volume_convex_space local_to_reference not invertible");
    transform_local_planes(local_planes, *inv, reference_planes_);
    planes_valid = true;
}

template <class Bound>
bool volume_convex_space::intersects(const Bound& b) {
    update_planes();
    // A NaN distance is never beyond a plane: such a bound is kept.
    return !beyond_some_plane(reference_planes_.data(), reference_planes_.data() + reference_planes_.size(), b);
}

bool volume_convex_space::intersects_oriented_box(const oriented_box& b) { return intersects(b); }
bool volume_convex_space::intersects_box(const box& b) { return intersects(b); }
bool volume_convex_space::intersects_sphere(const sphere& s) { return intersects(s); }
int volume_convex_space::classify_oriented_box(const oriented_box&) { classification_not_implemented(); }
int volume_convex_space::classify_box(const box&) { classification_not_implemented(); }
int volume_convex_space::classify_sphere(const sphere&) { classification_not_implemented(); }

}  // namespace zel::math::d3d11
