#pragma once
// The view volume of a camera or light: the six clip planes of its
// projection, plus up to six extra planes of its own, each switched on by a
// bit of the active mask.
#include <array>
#include <cstdint>

#include "engine/zel/math/volume.hpp"

namespace zel::math {

class volume_frustum : public volume {
public:
    // zero_to_one_depth: clip-space depth runs from 0 to 1 (else −1 to 1),
    // which decides the near plane.
    explicit volume_frustum(bool zero_to_one_depth);

    bool intersects_oriented_box(const oriented_box& b) override;
    bool intersects_box(const box& b) override;
    bool intersects_sphere(const sphere& s) override;
    int classify_oriented_box(const oriented_box& b) override;
    int classify_box(const box& b) override;
    int classify_sphere(const sphere& s) override;
    void invalidate() override;

    // Recomputes the test planes from the matrices. Throws
    // matrix_not_invertible when local-to-reference is singular; the planes
    // then stay stale.
    void update_planes();

    const std::array<plane, 12>& test_planes() const { return test_planes_; }
    bool planes_valid() const { return planes_valid_; }
    bool zero_to_one_depth() const { return zero_to_one_depth_; }

    // Written by the owner before it sets the local-to-reference matrix (or
    // calls invalidate), which makes the planes stale.
    matrix4 local_to_clip = matrix4::identity();
    std::array<plane, 6> local_planes{};
    // Bit i switches test plane i on; the default tests the clip planes only.
    std::uint64_t active_mask = 63;

private:
    template <class Bound>
    bool intersects(const Bound& b);
    template <class Bound>
    int classify(const Bound& b);

    std::array<plane, 12> test_planes_{};
    bool planes_valid_ = false;
    bool zero_to_one_depth_;
};

}  // namespace zel::math
