#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/zel/math/matrix_not_invertible.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine_d3d11/core/volume_convex_space.hpp"
#include "engine_d3d11/core/volume_frustum.hpp"
#include "engine_d3d11/core/volume_planes.hpp"

namespace {

using namespace zel::math;
using zel::testing::error_message;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

matrix4 translation(float x, float y, float z) {
    matrix4 m = matrix4::identity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

// One bound in its three shapes where the shape matters, asked of a volume
// both ways.
struct bound_case {
    const char* name;
    sphere s;
    int classification;
};

// A new frustum is the clip volume of the identity: x and y in [−1, 1], z in
// [0, 1]. Planes at the bound's reach: s = −r keeps it, s = r is not wholly
// inside.
TEST(D3D11VolumeFrustum, ClassifiesSpheresAgainstTheIdentityClipVolume) {
    const bound_case cases[] = {
        {"centre, small", {{0, 0, 0.5f}, 0.1f}, 2},
        {"right of it, r 1", {{3, 0, 0.5f}, 1.0f}, 0},
        {"right of it, r 2.5", {{3, 0, 0.5f}, 2.5f}, 1},
        {"touching the left plane from outside (s = -r)", {{-1.5f, 0, 0.5f}, 0.5f}, 1},
        {"just beyond the left plane", {{-1.5f, 0, 0.5f}, 0.49f}, 0},
        {"touching the left and near planes from inside (s = r)", {{-0.5f, 0, 0.5f}, 0.5f}, 1},
        {"just inside them", {{-0.5f, 0, 0.5f}, 0.49f}, 2},
        {"behind the near plane", {{0, 0, -0.5f}, 0.25f}, 0},
        {"beyond the far plane", {{0, 0, 1.5f}, 0.25f}, 0},
        {"NaN centre", {{nan, 0, 0.5f}, 0.1f}, 0},
        {"NaN radius", {{0, 0, 0.5f}, nan}, 0},
    };
    volume_frustum frustum;
    for (const bound_case& c : cases) {
        EXPECT_EQ(frustum.classify_sphere(c.s), c.classification) << c.name;
        EXPECT_EQ(frustum.intersects_sphere(c.s), c.classification != 0) << c.name;
    }
    EXPECT_TRUE(frustum.planes_valid);
}

TEST(D3D11VolumeFrustum, BoxesReachAlongEachPlaneNormal) {
    struct box_case {
        const char* name;
        box b;
        oriented_box o;
        int box_class, oriented_class;
    };
    const box_case cases[] = {
        {"overlaps the right plane", {{1.5f, 0, 0.5f}, {0.6f, 0.1f, 0.1f}},
         {{1.5f, 0, 0.5f}, {0.3f, 0.3f, 0}, {-0.1f, 0.1f, 0}, {0, 0, 0.1f}}, 1, 0},
        {"inside", {{0, 0, 0.5f}, {0.2f, 0.2f, 0.2f}}, {{0, 0, 0.5f}, {0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}, 2, 2},
        {"far outside", {{9, 9, 9}, {1, 1, 1}}, {{9, 9, 9}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0, 0},
        {"NaN extent", {{0, 0, 0.5f}, {nan, 0, 0}}, {{0, 0, 0.5f}, {nan, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 0},
    };
    volume_frustum frustum;
    for (const box_case& c : cases) {
        EXPECT_EQ(frustum.classify_box(c.b), c.box_class) << c.name;
        EXPECT_EQ(frustum.intersects_box(c.b), c.box_class != 0) << c.name;
        EXPECT_EQ(frustum.classify_oriented_box(c.o), c.oriented_class) << c.name;
        EXPECT_EQ(frustum.intersects_oriented_box(c.o), c.oriented_class != 0) << c.name;
    }
}

TEST(D3D11VolumeFrustum, MaskSelectsThePlanesTested) {
    struct mask_case {
        const char* name;
        std::uint64_t mask;
        sphere s;
        bool intersects;
        int classification;
    };
    const mask_case cases[] = {
        {"mask 0, far away", 0, {{100, 0, 0}, 1}, true, 1},
        {"mask 0, inside", 0, {{0, 0, 0.5f}, 0.1f}, true, 1},
        {"mask 0, NaN", 0, {{nan, nan, nan}, nan}, true, 1},
        {"right plane off", 63 & ~std::uint64_t{2}, {{3, 0, 0.5f}, 0.4f}, true, 2},
        {"local plane 0 on: x >= 0", 63 | 64, {{-0.5f, 0, 0.5f}, 0.1f}, false, 0},
        {"local plane 0 on, inside it", 63 | 64, {{0.5f, 0, 0.5f}, 0.1f}, true, 2},
        {"bits above 11 only", std::uint64_t{1} << 40, {{100, 0, 0}, 1}, true, 2},
        {"every bit", ~std::uint64_t{0}, {{0.5f, 0, 0.5f}, 0.1f}, true, 2},
    };
    for (const mask_case& c : cases) {
        volume_frustum frustum;
        frustum.local_planes[0] = {1, 0, 0, 0};  // inside where x >= 0
        frustum.active_mask = c.mask;
        EXPECT_EQ(frustum.intersects_sphere(c.s), c.intersects) << c.name;
        EXPECT_EQ(frustum.classify_sphere(c.s), c.classification) << c.name;
    }
}

TEST(D3D11VolumeFrustum, PlacementAndProjectionMoveTheClipVolume) {
    volume_frustum frustum;
    const sphere at_two{{2, 0, 0.5f}, 0.1f};
    EXPECT_EQ(frustum.classify_sphere(at_two), 0);
    frustum.set_local_to_reference(translation(2, 0, 0));
    EXPECT_FALSE(frustum.planes_valid);
    EXPECT_EQ(frustum.classify_sphere(at_two), 2);

    // Writing the projection takes effect once the owner invalidates.
    matrix4 half = matrix4::identity();
    half[0][0] = 2.0f;  // x in [-0.5, 0.5] locally
    frustum.projection = half;
    const sphere edge{{2.4f, 0, 0.5f}, 0.2f};
    EXPECT_EQ(frustum.classify_sphere(edge), 2);
    frustum.invalidate_planes();
    EXPECT_EQ(frustum.classify_sphere(edge), 1);
    EXPECT_NEAR(frustum.reference_planes()[1].d, -2.5f, 1e-6f);  // right: x <= 2.5
}

TEST(D3D11VolumeConvexSpace, OnlyPlanesWithTheBoundBeyondTheirReachExclude) {
    volume_convex_space space;
    const sphere anywhere{{1e6f, -1e6f, 3}, 1};
    EXPECT_TRUE(space.intersects_sphere(anywhere));  // no planes
    EXPECT_TRUE(space.intersects_box({{1e6f, 0, 0}, {1, 1, 1}}));

    space.local_planes = {{1, 0, 0, 1}, {0, 1, 0, 1}};  // x <= 1, y <= 1
    space.planes_valid = false;
    const bound_case cases[] = {
        {"inside", {{0, 0, 0}, 0.5f}, 1},
        {"touching x = 1 from outside (s = r)", {{2, 0, 0}, 1}, 1},
        {"just beyond it", {{2, 0, 0}, 0.99f}, 0},
        {"beyond y = 1", {{0, 3, 0}, 1}, 0},
        {"NaN centre", {{nan, nan, nan}, 1}, 1},
        {"NaN radius beyond", {{5, 0, 0}, nan}, 1},
    };
    for (const bound_case& c : cases)
        EXPECT_EQ(space.intersects_sphere(c.s), c.classification != 0) << c.name;
    EXPECT_FALSE(space.intersects_box({{3, 0, 0}, {1.5f, 9, 9}}));
    EXPECT_TRUE(space.intersects_box({{3, 0, 0}, {2, 0, 0}}));
    EXPECT_FALSE(space.intersects_oriented_box({{3, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0}}));
    EXPECT_TRUE(space.intersects_oriented_box({{3, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));

    // Placed two units along x, the local x <= 1 is x <= 3 in reference space.
    space.set_local_to_reference(translation(2, 0, 0));
    EXPECT_TRUE(space.intersects_sphere({{3.5f, 0, 0}, 0.6f}));
    EXPECT_FALSE(space.intersects_sphere({{3.5f, 0, 0}, 0.4f}));
}

TEST(D3D11VolumeConvexSpace, ClassificationsAreNotProvided) {
    volume_convex_space space;
    const std::function<void()> calls[] = {
        [&] { space.classify_sphere({{0, 0, 0}, 1}); },
        [&] { space.classify_box({{0, 0, 0}, {1, 1, 1}}); },
        [&] { space.classify_oriented_box({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(error_message(call), "volume_convex_space::do_intersection() not implemented");
}

TEST(D3D11VolumeNothing, ContainsNothing) {
    volume_nothing nothing;
    EXPECT_FALSE(nothing.intersects_sphere({{0, 0, 0}, 1e9f}));
    EXPECT_FALSE(nothing.intersects_box({{0, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(nothing.intersects_oriented_box({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(nothing.classify_sphere({{0, 0, 0}, 1}), 0);
    EXPECT_EQ(nothing.classify_box({{0, 0, 0}, {1, 1, 1}}), 0);
    EXPECT_EQ(nothing.classify_oriented_box({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 0);
}

// A singular placement is refused before anything changes; a rebuild that
// meets one (written directly) throws its volume's message and leaves the
// cache stale.
TEST(D3D11Volume, SingularPlacementLeavesTheVolumeUnchanged) {
    struct kind {
        const char* name;
        std::function<std::unique_ptr<volume>()> make;
        std::function<bool(volume&)> valid;
        const char* rebuild_message;
    };
    const kind kinds[] = {
        {"frustum", [] { return std::make_unique<volume_frustum>(); },
         [](volume& v) { return static_cast<volume_frustum&>(v).planes_valid; },
         "volume_frustum local_to_reference not invertible"},
        {"convex space",
         [] {
             auto v = std::make_unique<volume_convex_space>();
             v->local_planes = {{1, 0, 0, 1}};
             return v;
         },
         [](volume& v) { return static_cast<volume_convex_space&>(v).planes_valid; },
         "volume_convex_space local_to_reference not invertible"},
    };
    matrix4 singular = matrix4::identity();
    singular[2][2] = 0.0f;
    const sphere probe{{0.5f, 0, 0.5f}, 0.1f};
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto v = k.make();
        v->set_local_to_reference(translation(0.25f, 0, 0));
        const matrix4 placed = v->local_to_reference, inverse = v->reference_to_local;
        EXPECT_TRUE(v->intersects_sphere(probe));
        EXPECT_EQ(error_message([&] { v->set_local_to_reference(singular); }),
                  "volume local_to_reference not invertible");
        EXPECT_EQ(v->local_to_reference, placed);
        EXPECT_EQ(v->reference_to_local, inverse);
        EXPECT_TRUE(k.valid(*v));
        EXPECT_TRUE(v->intersects_sphere(probe));

        v->local_to_reference = singular;
        v->invalidate_planes();
        EXPECT_EQ(error_message([&] { v->intersects_sphere(probe); }), k.rebuild_message);
        EXPECT_FALSE(k.valid(*v));
    }
}

TEST(D3D11VolumePlanes, PlanesOfAMatrixPointOutward) {
    struct plane_case {
        const char* name;
        plane (*make)(const matrix4&);
        plane of_identity;
    };
    const plane_case cases[] = {
        {"left", &left_plane, {-1, 0, 0, 1}},     {"right", &right_plane, {1, 0, 0, 1}},
        {"bottom", &bottom_plane, {0, -1, 0, 1}}, {"top", &top_plane, {0, 1, 0, 1}},
        {"far", &far_plane, {0, 0, 1, 1}},        {"normalized far", &normalized_far_plane, {0, 0, 1, 1}},
    };
    matrix4 doubled = matrix4::identity();
    for (int i = 0; i < 4; ++i) doubled[i][i] = 2.0f;
    for (const plane_case& c : cases) {
        EXPECT_EQ(c.make(matrix4::identity()), c.of_identity) << c.name;
        // Only the normalised plane is scale free.
        const plane scaled = c.make(doubled);
        const float k = std::string(c.name) == "normalized far" ? 1.0f : 2.0f;
        EXPECT_EQ(scaled, (plane{c.of_identity.a * k, c.of_identity.b * k, c.of_identity.c * k, c.of_identity.d * k}))
            << c.name;
    }
}

TEST(D3D11VolumePlanes, ProjectedBoundsAndBoxes) {
    const box b = projected_bounds(matrix4::identity());
    EXPECT_EQ(b.centre.x, 0.0f);
    EXPECT_EQ(b.centre.y, 0.0f);
    EXPECT_EQ(b.centre.z, 0.0f);
    EXPECT_EQ(b.half_extents.x, 1.0f);
    EXPECT_EQ(b.half_extents.y, 1.0f);
    EXPECT_EQ(b.half_extents.z, 0.0f);

    constexpr float inf = std::numeric_limits<float>::infinity();
    rectangle r{inf, inf, -inf, -inf};
    merge_projected_box({{0, 0, -5}, {1, 1, 1}}, r, matrix4::identity(), 1.0f);
    EXPECT_EQ(r.min_x, -1.0f);
    EXPECT_EQ(r.min_y, -1.0f);
    EXPECT_EQ(r.max_x, 1.0f);
    EXPECT_EQ(r.max_y, 1.0f);

    // w = −z: corners in front of z = −1 are pulled back to it first, so none
    // flips through w <= 0.
    matrix4 perspective = matrix4::identity();
    perspective[3][2] = -1.0f;
    perspective[3][3] = 0.0f;
    rectangle p{inf, inf, -inf, -inf};
    merge_projected_box({{0.5f, 0, 0}, {1, 1, 1}}, p, perspective, 1.0f);
    EXPECT_EQ(p.min_x, -0.5f);
    EXPECT_EQ(p.max_x, 1.5f);
    EXPECT_EQ(p.min_y, -1.0f);
    EXPECT_EQ(p.max_y, 1.0f);
    // Only ever widened.
    merge_projected_box({{0, 0, -5}, {0.1f, 0.1f, 0.1f}}, p, perspective, 1.0f);
    EXPECT_EQ(p.min_x, -0.5f);
    EXPECT_EQ(p.max_x, 1.5f);
}

}  // namespace
