#pragma once
// The clip volume of a projection, optionally cut by up to six more planes
// of its own. Twelve reference planes are kept in a fixed array: slots 0 to
// 5 the clip planes (left, right, top, bottom, near at depth 0, far), slots
// 6 to 11 the local planes; bit i of the active mask switches slot i on.
// Testing allocates nothing.
#include <array>
#include <cstdint>

#include "engine_d3d11/core/volume.hpp"

namespace zel::math::inline d3d11 {

class volume_frustum : public volume {
public:
    // Mask 0 says true and classifies every bound as intersecting. A NaN
    // distance to an active plane excludes the bound.
    bool intersects_oriented_box(const oriented_box& b) override;
    bool intersects_box(const box& b) override;
    bool intersects_sphere(const sphere& s) override;
    int classify_oriented_box(const oriented_box& b) override;
    int classify_box(const box& b) override;
    int classify_sphere(const sphere& s) override;
    void invalidate_planes() override { planes_valid = false; }

    // Rebuilds the reference planes unless they are current. A singular
    // local-to-reference throws matrix_not_invertible "volume_frustum
    // local_to_reference not invertible" and leaves the planes stale.
    void update_planes();

    // Stores (a, b, c, −d) / |(a, b, c)| in reference slot `index`.
    void set_plane(int index, float a, float b, float c, float d);

    const std::array<plane, 12>& reference_planes() const { return reference_planes_; }

    // Written by the owner, who then clears planes_valid (directly or with
    // invalidate_planes).
    matrix4 projection = matrix4::identity();
    std::array<plane, 6> local_planes{};
    // The six clip planes by default. Bits above 11 are never tested.
    std::uint64_t active_mask = 63;
    bool planes_valid = false;

private:
    template <class Bound>
    bool intersects(const Bound& b);
    template <class Bound>
    int classify(const Bound& b);

    std::array<plane, 12> reference_planes_{};
};

}  // namespace zel::math::d3d11
