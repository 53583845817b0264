#pragma once
// An arbitrary convex space given by planes in its local space, normals
// pointing out: the points p with n·p − d ≤ 0 for every plane.
#include <vector>

#include "engine/zel/math/volume.hpp"

namespace zel::math {

class volume_convex_space : public volume {
public:
    bool intersects_oriented_box(const oriented_box& b) override;
    bool intersects_box(const box& b) override;
    bool intersects_sphere(const sphere& s) override;
    // Classifying against a convex space is not provided: each throws
    // any_error.
    int classify_oriented_box(const oriented_box& b) override;
    int classify_box(const box& b) override;
    int classify_sphere(const sphere& s) override;
    void invalidate() override;

    // Carries the local planes into the reference space unless they are
    // current. Throws matrix_not_invertible when local-to-reference is
    // singular.
    void update_planes();

    const std::vector<plane>& reference_planes() const { return reference_planes_; }
    bool planes_valid() const { return planes_valid_; }

    // Filled by the owner; call invalidate after changing them.
    std::vector<plane> local_planes;

private:
    template <class Bound>
    bool intersects(const Bound& b);

    std::vector<plane> reference_planes_;
    bool planes_valid_ = false;
};

}  // namespace zel::math
