// Topologies by tessellation mode and patch list.
#include <gtest/gtest.h>

#include "engine/zel/graphics/assets/geometry_topology.hpp"

namespace zel::graphics::assets {
namespace {

TEST(geometry_topology, by_mode_and_patch_list) {
    const struct {
        std::int32_t mode;
        std::uint32_t quads;
        std::int32_t main;
        bool shared;
        bool patch_indices;
    } rows[] = {
        {rendering::no_tessellation, 0, 4, true, false},
        {rendering::no_tessellation, 1, 4, true, false},
        {rendering::detail_tessellation, 0, 35, false, false},
        {rendering::phong_tessellation, 0, 35, false, false},
        {rendering::detail_tessellation, 1, 36, false, true},
        {rendering::phong_tessellation, 1, 36, false, true},
    };
    for (const auto& r : rows) {
        rendering::tessellation_settings settings;
        settings.mode = r.mode;
        settings.quad_patches = r.quads;
        const geometry_topology t = topology_for(settings);
        EXPECT_EQ(t.plain, 4);
        EXPECT_EQ(t.main, r.main) << r.mode << " " << r.quads;
        EXPECT_EQ(t.shared_bindings, r.shared);
        EXPECT_EQ(t.uses_patch_indices, r.patch_indices);
    }
}

}  // namespace
}  // namespace zel::graphics::assets
