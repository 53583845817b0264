#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/math/icosphere.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"
#include "engine/zel/math/volume_convex_space.hpp"
#include "engine/zel/math/volume_frustum.hpp"

namespace {

using namespace zel::math;

matrix4 translation(float x, float y, float z) {
    matrix4 m = matrix4::identity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

matrix4 rotation_z(float radians) {
    matrix4 m = matrix4::identity();
    m[0][0] = std::cos(radians);
    m[0][1] = -std::sin(radians);
    m[1][0] = std::sin(radians);
    m[1][1] = std::cos(radians);
    return m;
}

// Right-handed perspective looking along −z, depth 0 at the near plane and 1
// at the far plane.
matrix4 perspective(float fov_y, float aspect, float near, float far) {
    const float f = 1.0f / std::tan(fov_y / 2);
    matrix4 m;
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = far / (near - far);
    m[2][3] = near * far / (near - far);
    m[3][2] = -1.0f;
    return m;
}

void expect_near(const matrix4& a, const matrix4& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance) << "element " << i << "," << j;
}

void expect_plane(const plane& p, float a, float b, float c, float d) {
    EXPECT_NEAR(p.a, a, 1e-6f);
    EXPECT_NEAR(p.b, b, 1e-6f);
    EXPECT_NEAR(p.c, c, 1e-6f);
    EXPECT_NEAR(p.d, d, 1e-6f);
}

TEST(Inverse, InvertsRegularMatricesAndRejectsSingularOnes) {
    matrix4 general = multiply(translation(3, -2, 7), rotation_z(0.7f));
    general[0][0] *= 2.0f;
    general[3][2] = 0.25f;  // a projective row too
    for (const matrix4& m : {matrix4::identity(), translation(1, 2, 3), general}) {
        const auto inv = inverse(m);
        ASSERT_TRUE(inv.has_value());
        expect_near(multiply(m, *inv), matrix4::identity());
        expect_near(multiply(*inv, m), matrix4::identity());
    }

    matrix4 rank_three = matrix4::identity();
    rank_three[2][2] = 0.0f;
    matrix4 repeated_rows = general;
    for (int j = 0; j < 4; ++j) repeated_rows[1][j] = repeated_rows[0][j];
    matrix4 tiny = matrix4::identity();
    for (int i = 0; i < 4; ++i) tiny[i][i] = 1e-39f;  // the inverse does not fit in floats
    for (const matrix4& m : {matrix4{}, rank_three, repeated_rows, tiny}) EXPECT_FALSE(inverse(m).has_value());
}

TEST(VolumeFrustum, IdentityPlanesDependOnDepthConvention) {
    volume_frustum zero_to_one(true), minus_one_to_one(false);
    EXPECT_FALSE(zero_to_one.planes_valid());
    const sphere between{{0, 0, -0.5f}, 0.1f};
    EXPECT_FALSE(zero_to_one.intersects_sphere(between));
    EXPECT_TRUE(zero_to_one.planes_valid());
    EXPECT_EQ(minus_one_to_one.classify_sphere(between), volume::inside);

    expect_plane(zero_to_one.test_planes()[4], 0, 0, 1, 0);        // z >= 0
    expect_plane(minus_one_to_one.test_planes()[4], 0, 0, 1, -1);  // z >= -1
    const auto& p = zero_to_one.test_planes();
    expect_plane(p[0], 1, 0, 0, -1);   // x >= -1
    expect_plane(p[1], -1, 0, 0, -1);  // x <= 1
    expect_plane(p[2], 0, -1, 0, -1);  // y <= 1
    expect_plane(p[3], 0, 1, 0, -1);   // y >= -1
    expect_plane(p[5], 0, 0, -1, -1);  // z <= 1
    for (int i = 6; i < 12; ++i) expect_plane(p[i], 1, 0, 0, 0);
}

// The clip cube [-1, 1]^3 of an identity frustum, probed against its left
// face x = -1 (s = x + 1) and as a whole.
TEST(VolumeFrustum, BoundsAgainstTheClipCube) {
    const float r = 0.5f;
    const float diagonal = std::sqrt(0.5f);  // half-axes turned by 45 degrees
    struct row {
        const char* name;
        oriented_box obox;
        box aabb;
        sphere ball;
        bool intersects;
        int classification;
    };
    const auto same = [](float3 c, float half) {
        return std::tuple{oriented_box{c, {half, 0, 0}, {0, half, 0}, {0, 0, half}}, box{c, {half, half, half}},
                          sphere{c, half}};
    };
    std::vector<row> rows;
    const auto add = [&](const char* name, float3 c, float half, bool hit, int cls) {
        auto [o, b, s] = same(c, half);
        rows.push_back({name, o, b, s, hit, cls});
    };
    add("touching from outside (s = -e)", {-1.0f - r, 0, 0}, r, true, volume::intersecting);
    add("just outside", {-1.0f - r - 0.01f, 0, 0}, r, false, volume::outside);
    add("straddling the face", {-1.0f, 0, 0}, r, true, volume::intersecting);
    add("touching from inside (s = e)", {-1.0f + r, 0, 0}, r, true, volume::intersecting);
    add("inside", {0, 0, 0}, r, true, volume::inside);
    add("filling the cube exactly", {0, 0, 0}, 1.0f, true, volume::intersecting);
    add("beyond the far plane", {0, 0, 3}, r, false, volume::outside);
    add("enclosing the cube", {0, 0, 0}, 5.0f, true, volume::intersecting);

    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        volume_frustum v(false);
        EXPECT_EQ(v.intersects_oriented_box(c.obox), c.intersects);
        EXPECT_EQ(v.intersects_box(c.aabb), c.intersects);
        EXPECT_EQ(v.intersects_sphere(c.ball), c.intersects);
        EXPECT_EQ(v.classify_oriented_box(c.obox), c.classification);
        EXPECT_EQ(v.classify_box(c.aabb), c.classification);
        EXPECT_EQ(v.classify_sphere(c.ball), c.classification);
    }

    // A turned box reaches further along x than its axis-aligned twin.
    volume_frustum v(false);
    const oriented_box turned{
        {-1.6f, 0, 0}, {0.5f * diagonal, 0.5f * diagonal, 0}, {-0.5f * diagonal, 0.5f * diagonal, 0}, {0, 0, 0.5f}};
    EXPECT_TRUE(v.intersects_oriented_box(turned));
    EXPECT_FALSE(v.intersects_box({{-1.6f, 0, 0}, {0.5f, 0.5f, 0.5f}}));
}

TEST(VolumeFrustum, ZeroMaskAcceptsEverythingWithoutPlanes) {
    volume_frustum v(true);
    v.active_mask = 0;
    const sphere far_away{{100, 100, 100}, 1};
    EXPECT_TRUE(v.intersects_sphere(far_away));
    EXPECT_TRUE(v.intersects_box({{100, 0, 0}, {1, 1, 1}}));
    EXPECT_TRUE(v.intersects_oriented_box({{100, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(v.classify_sphere(far_away), volume::intersecting);
    EXPECT_EQ(v.classify_box({{100, 0, 0}, {1, 1, 1}}), volume::intersecting);
    EXPECT_EQ(v.classify_oriented_box({{100, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), volume::intersecting);
    EXPECT_FALSE(v.planes_valid());

    // A singular placement is not noticed either, since no plane is needed.
    EXPECT_THROW(v.set_local_to_reference(matrix4{}), matrix_not_invertible);
    EXPECT_TRUE(v.intersects_sphere(far_away));
}

TEST(VolumeFrustum, LocalPlanesFollowTheMaskAndThePlacement) {
    volume_frustum v(true);
    v.local_planes[0] = {0, 1, 0, 0.5f};  // local y >= 0.5
    const sphere low{{0, 0.2f, 0.5f}, 0.1f};
    EXPECT_EQ(v.classify_sphere(low), volume::inside);  // plane 6 is off by default

    v.active_mask = 63 | (1u << 6);
    v.invalidate();
    EXPECT_EQ(v.classify_sphere(low), volume::outside);
    EXPECT_EQ(v.classify_sphere({{0, 0.8f, 0.5f}, 0.1f}), volume::inside);

    // Moved up by 10 in the reference space, the whole volume goes along.
    v.set_local_to_reference(translation(0, 10, 0));
    EXPECT_FALSE(v.planes_valid());
    expect_plane(v.test_planes()[6], 0, 1, 0, 0.5f);  // not yet recomputed
    EXPECT_EQ(v.classify_sphere({{0, 10.8f, 0.5f}, 0.1f}), volume::inside);
    expect_plane(v.test_planes()[6], 0, 1, 0, 10.5f);
    EXPECT_EQ(v.classify_sphere({{0, 10.2f, 0.5f}, 0.1f}), volume::outside);
    EXPECT_EQ(v.classify_sphere({{0, 0.8f, 0.5f}, 0.1f}), volume::outside);

    // Only the local planes selected: the clip planes no longer matter.
    v.active_mask = 1u << 6;
    EXPECT_TRUE(v.intersects_sphere({{100, 10.8f, -50}, 0.1f}));
}

TEST(VolumeFrustum, PerspectiveCameraPlacedInTheWorld) {
    volume_frustum v(true);
    v.local_to_clip = perspective(1.5707964f, 1.0f, 0.1f, 100.0f);  // 90 degrees
    // The camera sits at (0, 0, 50) looking along −z.
    v.set_local_to_reference(translation(0, 0, 50));
    struct row {
        float3 centre;
        bool visible;
    };
    const row rows[] = {
        {{0, 0, 40}, true},     {{0, 0, 60}, false},    // in front, behind
        {{9, 0, 40}, true},     {{11, 0, 40}, false},   // 10 away: the 45 degree edge at x = 10
        {{0, -9, 40}, true},    {{0, -11, 40}, false},  //
        {{0, 0, -49.5f}, true}, {{0, 0, -51}, false},   // far plane at z = -50
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.centre.x << "," << r.centre.y << "," << r.centre.z);
        EXPECT_EQ(v.intersects_sphere({r.centre, 0.1f}), r.visible);
        EXPECT_EQ(v.intersects_box({r.centre, {0.1f, 0.1f, 0.1f}}), r.visible);
    }
}

TEST(Volume, SingularPlacementThrowsAndKeepsTheMatrix) {
    volume_frustum v(true);
    v.set_local_to_reference(translation(1, 0, 0));
    const matrix4 before = v.reference_to_local;
    try {
        v.set_local_to_reference(matrix4{});
        FAIL() << "no exception";
    } catch (const matrix_not_invertible& e) {
        EXPECT_STREQ(e.what(), "volume local_to_reference not invertible");
    }
    EXPECT_EQ(v.local_to_reference, matrix4{});
    EXPECT_EQ(v.reference_to_local, before);
    EXPECT_FALSE(v.planes_valid());

    // The plane update tries again on every test, and fails the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            v.intersects_sphere({{0, 0, 0}, 1});
            FAIL() << "no exception";
        } catch (const matrix_not_invertible& e) {
            EXPECT_STREQ(e.what(), "volume_frustum local_to_reference not invertible");
        }
        EXPECT_FALSE(v.planes_valid());
    }
    v.set_local_to_reference(matrix4::identity());
    EXPECT_TRUE(v.intersects_sphere({{0, 0, 0.5f}, 0.1f}));

    volume_convex_space space;
    space.local_to_reference = matrix4{};
    try {
        space.intersects_sphere({{0, 0, 0}, 1});
        FAIL() << "no exception";
    } catch (const matrix_not_invertible& e) {
        EXPECT_STREQ(e.what(), "volume_convex_space local_to_reference not invertible");
    }
}

volume_convex_space unit_cube() {
    volume_convex_space cube;
    cube.local_planes = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    return cube;
}

TEST(VolumeConvexSpace, IntersectsWithOutwardNormals) {
    volume_convex_space empty;
    EXPECT_TRUE(empty.intersects_sphere({{1e6f, 0, 0}, 0}));
    EXPECT_TRUE(empty.intersects_box({{1e6f, 0, 0}, {0, 0, 0}}));
    EXPECT_TRUE(empty.intersects_oriented_box({{1e6f, 0, 0}, {}, {}, {}}));

    struct row {
        const char* name;
        float3 centre;
        float half;
        bool intersects;
    };
    const row rows[] = {
        {"inside", {0, 0, 0}, 0.5f, true},
        {"touching from outside (s = e)", {1.5f, 0, 0}, 0.5f, true},
        {"just outside", {1.51f, 0, 0}, 0.5f, false},
        {"outside another face", {0, 0, -3}, 0.5f, false},
    };
    volume_convex_space cube = unit_cube();
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(cube.intersects_sphere({r.centre, r.half}), r.intersects);
        EXPECT_EQ(cube.intersects_box({r.centre, {r.half, r.half, r.half}}), r.intersects);
        EXPECT_EQ(cube.intersects_oriented_box({r.centre, {r.half, 0, 0}, {0, r.half, 0}, {0, 0, r.half}}),
                  r.intersects);
    }

    // Placed at x = 10 and turned a quarter around z; planes follow after
    // the placement marks them stale.
    cube.set_local_to_reference(multiply(translation(10, 0, 0), rotation_z(1.5707964f)));
    EXPECT_FALSE(cube.planes_valid());
    EXPECT_TRUE(cube.intersects_sphere({{10, 0, 0}, 0.5f}));
    EXPECT_FALSE(cube.intersects_sphere({{0, 0, 0}, 0.5f}));
    EXPECT_EQ(cube.reference_planes().size(), 6u);
    expect_plane(cube.reference_planes()[0], 0, 1, 0, 1);  // local +x now points along +y

    // Planes added later need an invalidate.
    cube.local_planes.push_back({0, 1, 0, 0});  // local y <= 0, reference x >= 10
    cube.invalidate();
    EXPECT_FALSE(cube.intersects_sphere({{9.0f, 0, 0}, 0.5f}));
    EXPECT_EQ(cube.reference_planes().size(), 7u);
}

TEST(VolumeConvexSpace, ClassifyIsNotProvided) {
    volume_convex_space cube = unit_cube();
    const auto expect_not_implemented = [](auto&& call) {
        try {
            call();
            FAIL() << "no exception";
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_STREQ(e.what(), "volume_convex_space::do_intersection() not implemented");
        }
    };
    expect_not_implemented([&] { cube.classify_sphere({{0, 0, 0}, 1}); });
    expect_not_implemented([&] { cube.classify_box({{0, 0, 0}, {1, 1, 1}}); });
    expect_not_implemented([&] { cube.classify_oriented_box({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}); });
    volume_convex_space empty;
    expect_not_implemented([&] { empty.classify_sphere({{0, 0, 0}, 1}); });
}

TEST(MatrixHelpers, ClipPlanesPointOutOfTheClipVolume) {
    const matrix4 id = matrix4::identity();
    expect_plane(left_clip_plane(id), -1, 0, 0, 1);
    expect_plane(right_clip_plane(id), 1, 0, 0, 1);
    expect_plane(top_clip_plane(id), 0, 1, 0, 1);
    expect_plane(bottom_clip_plane(id), 0, -1, 0, 1);

    // For a 90 degree perspective the side planes are tilted 45 degrees; a
    // point in view is inside all of them (n·p <= d).
    const matrix4 p = perspective(1.5707964f, 1.0f, 0.1f, 100.0f);
    const float h = std::sqrt(0.5f);
    expect_plane(left_clip_plane(p), -h, 0, h, 0);
    expect_plane(right_clip_plane(p), h, 0, h, 0);
    const float3 in_view{1, -1, -5};
    for (const plane& pl : {left_clip_plane(p), right_clip_plane(p), top_clip_plane(p), bottom_clip_plane(p)})
        EXPECT_LE(dot(pl.normal(), in_view), pl.d);
    EXPECT_GT(dot(right_clip_plane(p).normal(), float3{6, 0, -5}), right_clip_plane(p).d);
}

TEST(MatrixHelpers, NearPlaneAndProjectedBounds) {
    const matrix4 p = perspective(1.5707964f, 2.0f, 0.5f, 100.0f);
    const box near_face = near_plane_bounds(*inverse(p), true);
    EXPECT_NEAR(near_face.centre.x, 0, 1e-5f);
    EXPECT_NEAR(near_face.centre.y, 0, 1e-5f);
    EXPECT_NEAR(near_face.centre.z, -0.5f, 1e-5f);
    EXPECT_NEAR(near_face.half_extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(near_face.half_extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(near_face.half_extents.z, 0, 1e-5f);

    // With depth -1..1 the same clip-space corners lie elsewhere.
    const box other = near_plane_bounds(matrix4::identity(), false);
    EXPECT_NEAR(other.centre.z, -1.0f, 1e-6f);
    EXPECT_NEAR(other.half_extents.x, 1.0f, 1e-6f);

    const float inf = std::numeric_limits<float>::infinity();
    rectangle r{inf, inf, -inf, -inf};
    projected_box_bounds({{0, 0, -5}, {1, 1, 1}}, r, p, 0.5f);
    // Nearest corners at z = -4: x = (f / aspect) * 1 / 4, y = f * 1 / 4.
    EXPECT_NEAR(r.max_x, 0.125f, 1e-6f);
    EXPECT_NEAR(r.min_x, -0.125f, 1e-6f);
    EXPECT_NEAR(r.max_y, 0.25f, 1e-6f);
    EXPECT_NEAR(r.min_y, -0.25f, 1e-6f);

    // Corners behind the near plane are pulled in front of it; the rectangle
    // only grows.
    projected_box_bounds({{0, 0, 0}, {1, 1, 1}}, r, p, 0.5f);
    EXPECT_NEAR(r.max_x, 1.0f, 1e-6f);  // (1/2) * 1 / 0.5
    EXPECT_NEAR(r.max_y, 2.0f, 1e-6f);
    rectangle wide{-10, -10, 10, 10};
    projected_box_bounds({{0, 0, -5}, {1, 1, 1}}, wide, p, 0.5f);
    EXPECT_EQ(wide.max_x, 10);
    EXPECT_EQ(wide.min_y, -10);
}

TEST(MatrixHelpers, FlushTinyElements) {
    struct row {
        float in, out;
    };
    const row rows[] = {{1e-8f, 0.0f},        {-1e-8f, 0.0f}, {1.1e-7f, 0.0f}, {1.2e-7f, 1.2e-7f},
                        {-1.2e-7f, -1.2e-7f}, {0.5f, 0.5f},   {0.0f, 0.0f}};
    for (const row& r : rows) {
        matrix4 m = matrix4::identity();
        m[2][1] = r.in;
        flush_tiny_elements(m);
        EXPECT_EQ(m[2][1], r.out) << r.in;
        EXPECT_EQ(m[0][0], 1.0f);
    }
}

TEST(MatrixHelpers, MultiplyAppliesTheRightOperandFirst) {
    // Rotate then translate: (1, 0, 0) goes to (0, 1, 0), then to (5, 1, 0).
    const matrix4 m = multiply(translation(5, 0, 0), rotation_z(1.5707964f));
    EXPECT_NEAR(m[0][3], 5.0f, 1e-6f);
    EXPECT_NEAR(m[0][0] + m[0][3], 5.0f, 1e-6f);
    EXPECT_NEAR(m[1][0] + m[1][3], 1.0f, 1e-6f);
}

TEST(Icosphere, SubdividedUnitSphere) {
    const icosphere sphere;
    ASSERT_EQ(sphere.vertices().size(), 42u);
    ASSERT_EQ(sphere.indices().size(), 240u);
    for (const float3& v : sphere.vertices()) EXPECT_NEAR(length(v), 1.0f, 1e-6f);

    const float k = 1.0f / std::sqrt(1.0f + 1.618034f * 1.618034f);
    EXPECT_NEAR(sphere.vertices()[0].x, -k, 1e-6f);
    EXPECT_NEAR(sphere.vertices()[0].y, 1.618034f * k, 1e-6f);
    // The first triangle (0, 11, 5) becomes (0, mid(0,11), mid(5,0)), ...
    EXPECT_EQ(sphere.indices()[0], 0);
    EXPECT_EQ(sphere.indices()[1], 12);
    EXPECT_EQ(sphere.indices()[2], 14);

    // Closed mesh: every edge is shared by exactly two triangles, once in
    // each direction.
    std::map<std::pair<int, int>, int> edges;
    const auto& ix = sphere.indices();
    for (std::size_t t = 0; t < ix.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            ASSERT_LT(ix[t + e], 42);
            ++edges[{ix[t + e], ix[t + (e + 1) % 3]}];
        }
    EXPECT_EQ(edges.size(), 240u);
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
}

}  // namespace

TEST(MatrixHelpers, FrustumPlanesNormaliseTheRowSumsAndPointOutwards) {
    // a = r3 ± r0 or r3 ± r1; the plane is (-a.xyz, a.w) / |a.xyz|.
    matrix4 m = perspective(1.2f, 1.5f, 0.25f, 40.0f);
    m[0][2] = 0.3f;  // an off-centre term, so left and right differ
    m[1][3] = 0.2f;
    struct plane_case {
        const char* name;
        vector<float, 4> (*plane_of)(const matrix4&);
        int row;
        float sign;
    };
    const plane_case cases[] = {{"left", left_frustum_plane, 0, 1.0f},
                                {"right", right_frustum_plane, 0, -1.0f},
                                {"bottom", bottom_frustum_plane, 1, 1.0f},
                                {"top", top_frustum_plane, 1, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float a[4];
        for (int j = 0; j < 4; ++j) a[j] = m[3][j] + c.sign * m[c.row][j];
        const float len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        const vector<float, 4> got = c.plane_of(m);
        EXPECT_NEAR(got[0], -a[0] / len, 1e-6f);
        EXPECT_NEAR(got[1], -a[1] / len, 1e-6f);
        EXPECT_NEAR(got[2], -a[2] / len, 1e-6f);
        EXPECT_NEAR(got[3], a[3] / len, 1e-6f);
    }
}

TEST(MatrixHelpers, ClipPlaneBoxIsCentreThenHalfExtentsOfTheDepthRectangle) {
    const matrix4 p = perspective(1.5707964f, 2.0f, 0.5f, 100.0f);
    const auto zero_to_one = clip_plane_box(*inverse(p), true);
    const float expected[6] = {0, 0, -0.5f, 1.0f, 0.5f, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(zero_to_one[i], expected[i], 1e-5f) << i;
    // Without the flag the rectangle sits at clip depth -1.
    const auto minus_one = clip_plane_box(matrix4::identity(), false);
    const float identity_box[6] = {0, 0, -1, 1, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(minus_one[i], identity_box[i], 1e-6f) << i;
}
