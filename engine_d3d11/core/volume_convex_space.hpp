#pragma once
// An intersection of half-spaces given by planes in the volume's local
// space, normals pointing out: the points p with n·p − d ≤ 0 for every
// plane. It answers whether a bound may touch it; it does not classify.
#include <vector>

#include "engine_d3d11/core/volume.hpp"

namespace zel::math::inline d3d11 {

class volume_convex_space : public volume {
public:
    // True without planes; false when some plane has the bound wholly on its
    // outer side. A NaN distance never excludes.
    bool intersects_oriented_box(const oriented_box& b) override;
    bool intersects_box(const box& b) override;
    bool intersects_sphere(const sphere& s) override;
    // Not provided: each throws any_error
    // "volume_convex_space::do_intersection() not implemented".
    int classify_oriented_box(const oriented_box& b) override;
    int classify_box(const box& b) override;
    int classify_sphere(const sphere& s) override;
    void invalidate_planes() override { planes_valid = false; }

    // Carries the local planes into the reference space unless they are
    // current. A singular local-to-reference throws matrix_not_invertible
    // "volume_convex_space local_to_reference not invertible" and leaves the
    // planes stale.
    void update_planes();

    const std::vector<plane>& reference_planes() const { return reference_planes_; }

    // Written by the owner, who then clears planes_valid.
    std::vector<plane> local_planes;
    bool planes_valid = false;

private:
    template <class Bound>
    bool intersects(const Bound& b);

    std::vector<plane> reference_planes_;
};

}  // namespace zel::math::d3d11
