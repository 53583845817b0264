#pragma once
// A convex volume bounded by planes, living in a local space of its own that
// a local-to-reference matrix places in the reference space. Bounds are given
// in the reference space. Derived planes are recomputed lazily: changing a
// matrix only marks them stale, and the next test rebuilds them.
#include "engine/zel/math/bounds.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::math {

class volume {
public:
    // Results of the classify operations.
    static constexpr int outside = 0;
    static constexpr int intersecting = 1;
    static constexpr int inside = 2;

    virtual ~volume();

    // False when the bound lies wholly outside the volume.
    virtual bool intersects_oriented_box(const oriented_box& b) = 0;
    virtual bool intersects_box(const box& b) = 0;
    virtual bool intersects_sphere(const sphere& s) = 0;
    virtual int classify_oriented_box(const oriented_box& b) = 0;
    virtual int classify_box(const box& b) = 0;
    virtual int classify_sphere(const sphere& s) = 0;
    // Marks the derived planes stale.
    virtual void invalidate() = 0;

    // Stores m, then its inverse as reference-to-local and invalidates. A
    // singular m throws matrix_not_invertible; m is then already stored and
    // the previous reference-to-local stays.
    void set_local_to_reference(const matrix4& m);

    // Plain members the owners read and write.
    matrix4 local_to_reference = matrix4::identity();
    matrix4 reference_to_local = matrix4::identity();
};

}  // namespace zel::math
