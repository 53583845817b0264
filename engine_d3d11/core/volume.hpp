#pragma once
// The convex culling volumes of the Direct3D 11 programs. A volume lives in
// a local space that a local-to-reference matrix places in the reference
// space; bounds are given in the reference space. Its planes are carried
// into the reference space lazily and cached: changing the placement only
// marks them stale, and the next test rebuilds them.
//
// The shapes, planes and matrices are the engine core's (a plane's signed
// distance to p is n·p − d). What differs from the core's volumes: a
// failed placement changes nothing, and a frustum excludes a bound whose
// distance is NaN.
#include "engine/zel/math/bounds.hpp"
#include "engine/zel/math/matrix.hpp"
namespace zel::math::inline d3d11 {

class volume {
public:
    // Results of the classifications.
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
    // Marks the cached planes stale.
    virtual void invalidate_planes() = 0;

    // Stores m and its inverse, then invalidates. A singular m throws
    // matrix_not_invertible "volume local_to_reference not invertible" and
    // leaves the volume as it was.
    void set_local_to_reference(const matrix4& m);

    // Written by set_local_to_reference; an owner that writes them directly
    // keeps them each other's inverse.
    matrix4 local_to_reference = matrix4::identity();
    matrix4 reference_to_local = matrix4::identity();
};

// Contains nothing: every test says outside.
class volume_nothing : public volume {
public:
    bool intersects_oriented_box(const oriented_box&) override { return false; }
    bool intersects_box(const box&) override { return false; }
    bool intersects_sphere(const sphere&) override { return false; }
    int classify_oriented_box(const oriented_box&) override { return outside; }
    int classify_box(const box&) override { return outside; }
    int classify_sphere(const sphere&) override { return outside; }
    void invalidate_planes() override {}
};

}  // namespace zel::math::d3d11
