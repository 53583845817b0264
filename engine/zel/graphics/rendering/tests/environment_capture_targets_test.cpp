#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/environment_capture_targets.hpp"
#include "engine/zel/graphics/rendering/tests/render_pool_fixture.hpp"

namespace zel::graphics::rendering {
namespace {

using graphics::testing::native_of;
using graphics::testing::render_pool_fixture;

std::optional<platform::d3d12::descriptor_record> table_entry(const native_descriptor_table& table, std::int32_t i) {
    return platform::d3d12::descriptor_at(
        {static_cast<SIZE_T>(table.cpu_handles.afr_data(0) + static_cast<std::uint64_t>(i) * table.increment)});
}

// The pool of a = 256 in its own placed heap.
class CapturePool : public ::testing::Test {
protected:
    explicit CapturePool(bool explicit_heaps = true)
        : f(explicit_heaps), lane(f.builder.add_lane()), pool(*f.f.device, lane, 256) {
        heap = f.create_heap();
    }

    render_pool_fixture f;
    aliasing_heap_group& lane;
    environment_capture_targets pool;
    std::unique_ptr<resource_heap> heap;
};

TEST_F(CapturePool, FourLevelsOfCubeSetsNamedByEdgeAndIndex) {
    const std::int32_t edges[] = {256, 128, 64, 32};
    const std::int32_t counts[] = {1, 3, 9, 27};
    const std::int32_t colour_mips[] = {8, 7, 6, 5};
    EXPECT_EQ(pool.smallest_edge(), 32);
    ASSERT_EQ(pool.all_face_targets().size(), 40u);
    ASSERT_EQ(lane.placements.size(), 200u);
    // Back to back: every placement starts where the one before ended.
    for (std::size_t i = 1; i < lane.placements.size(); ++i)
        EXPECT_GT(lane.placements[i].offset, lane.placements[i - 1].offset);
    EXPECT_EQ(heap->description().size, lane.end_offset());
    std::size_t k = 0;
    for (std::int32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(pool.edge_length(level), edges[level]);
        EXPECT_EQ(pool.set_count(level), counts[level]);
        EXPECT_EQ(pool.free_count(edges[level]), static_cast<std::size_t>(counts[level]));
        for (std::int32_t i = 0; i < counts[level]; ++i, ++k) {
            SCOPED_TRACE(k);
            const environment_capture_face_targets& set = *pool.all_face_targets()[k];
            EXPECT_EQ(set.set_index(), static_cast<std::int32_t>(k));
            EXPECT_EQ(set.edge_length(), edges[level]);
            EXPECT_EQ(set.mip_count(), colour_mips[level]);
            const std::string suffix = std::to_string(edges[level]) + "_" + std::to_string(i) + "_afr0";
            const struct {
                const texture& t;
                const char* name;
                DXGI_FORMAT format;
                std::int32_t mips;
                UINT state;
                DXGI_FORMAT clear_format;
            } kinds[] = {
                {set.depth(), "environment_depth_", DXGI_FORMAT_R32_TYPELESS, 1, 224, DXGI_FORMAT_D32_FLOAT},
                {set.normal(), "environment_normal_", DXGI_FORMAT_R16G16B16A16_FLOAT, colour_mips[level], 192,
                 DXGI_FORMAT_R16G16B16A16_FLOAT},
                {set.albedo(), "environment_albedo_", DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, colour_mips[level], 192,
                 DXGI_FORMAT_R8G8B8A8_UNORM_SRGB},
                {set.luminance(), "environment_luminance_", DXGI_FORMAT_R11G11B10_FLOAT, colour_mips[level], 192,
                 DXGI_FORMAT_R11G11B10_FLOAT},
                {set.illumination(), "environment_illumination_", DXGI_FORMAT_R11G11B10_FLOAT, colour_mips[level],
                 192, DXGI_FORMAT_R11G11B10_FLOAT},
            };
            for (const auto& kind : kinds) {
                const texture_desc& desc = kind.t.description();
                EXPECT_EQ(desc.width, edges[level]);
                EXPECT_EQ(desc.height, edges[level]);
                EXPECT_EQ(desc.array_size, 6);
                EXPECT_EQ(desc.format, kind.format);
                EXPECT_EQ(desc.mip_levels, kind.mips);
                ID3D12Resource* native = native_of(kind.t);
                EXPECT_EQ(platform::d3d12::object_name(native), kind.name + suffix);
                EXPECT_EQ(platform::d3d12::tracked_state(native), kind.state);
                const auto clear = platform::d3d12::optimized_clear_value(native);
                ASSERT_TRUE(clear.has_value());
                EXPECT_EQ(clear->Format, kind.clear_format);
            }
        }
    }
    // The index counts within a level: the fourth albedo map is the last
    // 128 one, the fifth the first 64 one.
    EXPECT_EQ(platform::d3d12::object_name(native_of(*pool.albedo_maps()[3])), "environment_albedo_128_2_afr0");
    EXPECT_EQ(platform::d3d12::object_name(native_of(*pool.albedo_maps()[4])), "environment_albedo_64_0_afr0");
}

TEST_F(CapturePool, AcquireRoundsDownToTheLevelsItHasAndNeverHandsOutLarger) {
    EXPECT_EQ(pool.acquire(90.0f)->edge_length(), 64);  // log2 90 = 6.49
    auto* first = pool.acquire(256.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->edge_length(), 256);
    EXPECT_EQ(pool.acquire(256.0f)->edge_length(), 128);
    EXPECT_EQ(pool.acquire(1000.0f)->edge_length(), 128);  // 1024 clamped to 256, then down
    // Wishes without a usable log2 take the smallest or largest edge.
    EXPECT_EQ(pool.acquire(std::numeric_limits<float>::quiet_NaN())->edge_length(), 32);
    EXPECT_EQ(pool.acquire(0.0f)->edge_length(), 32);
    pool.give_back(*first);
    EXPECT_EQ(pool.acquire(std::numeric_limits<float>::infinity()), first);
    std::set<environment_capture_face_targets*> smallest;
    while (auto* set = pool.acquire(1.0f)) smallest.insert(set);
    EXPECT_EQ(smallest.size(), 27u - 2u);
    EXPECT_EQ(pool.acquire(1.0f), nullptr);
    // A set given back is found again by the next wish of its size.
    environment_capture_face_targets* back = *smallest.begin();
    pool.give_back(*back);
    EXPECT_EQ(pool.acquire(32.0f), back);
    EXPECT_EQ(pool.acquire(32.0f), nullptr);
}

TEST_F(CapturePool, TheTablesCoverEverySetIlluminationFirst) {
    const resource_table& cubes = pool.cube_table();
    const resource_table& arrays = pool.array_table();
    ASSERT_EQ(cubes.count(), 200);
    ASSERT_EQ(arrays.count(), 200);
    const environment_capture_face_targets& set0 = *pool.all_face_targets()[0];
    const texture* order[] = {&set0.illumination(), &set0.depth(), &set0.normal(), &set0.albedo(), &set0.luminance()};
    for (std::int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto cube = table_entry(cubes.native(), i);
        ASSERT_TRUE(cube.has_value());
        EXPECT_EQ(cube->resource, native_of(*order[i]));
        EXPECT_EQ(cube->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURECUBE);
        EXPECT_EQ(cube->srv.TextureCube.MostDetailedMip, 0u);
        EXPECT_EQ(cube->srv.TextureCube.MipLevels, static_cast<UINT>(order[i]->description().mip_levels));
        EXPECT_EQ(cube->srv.Format, i == 1 ? DXGI_FORMAT_R32_FLOAT : order[i]->description().format);
        const auto array = table_entry(arrays.native(), i);
        ASSERT_TRUE(array.has_value());
        EXPECT_EQ(array->resource, native_of(*order[i]));
        EXPECT_EQ(array->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DARRAY);
        EXPECT_EQ(array->srv.Texture2DArray.FirstArraySlice, 0u);
        EXPECT_EQ(array->srv.Texture2DArray.ArraySize, 6u);
    }
    // The last entry is the last set's luminance.
    const auto last = table_entry(cubes.native(), 199);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->resource, native_of(*pool.luminance_maps().back()));
}

TEST_F(CapturePool, FaceTargetsDrawOneFaceAndReadOne) {
    const environment_capture_face_targets& set = *pool.all_face_targets()[1];  // 128, 7 mips
    for (std::int32_t face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const framebuffer& gbuffer = set.gbuffer_framebuffer(face);
        ASSERT_EQ(gbuffer.render_target_count(), 3);
        const texture* targets[] = {&set.normal(), &set.albedo(), &set.luminance()};
        const native_descriptor_table& rtvs = gbuffer.native().render_targets;
        for (std::int32_t i = 0; i < 3; ++i) {
            const auto rtv = table_entry(rtvs, i);
            ASSERT_TRUE(rtv.has_value());
            EXPECT_EQ(rtv->resource, native_of(*targets[i]));
            EXPECT_EQ(rtv->rtv.Format, targets[i]->description().format);
            EXPECT_EQ(rtv->rtv.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DARRAY);
            EXPECT_EQ(rtv->rtv.Texture2DArray.MipSlice, 0u);
            EXPECT_EQ(rtv->rtv.Texture2DArray.FirstArraySlice, static_cast<UINT>(face));
            EXPECT_EQ(rtv->rtv.Texture2DArray.ArraySize, 1u);
        }
        for (const framebuffer* fb : {&gbuffer, &set.normal_albedo_framebuffer(face), &set.illumination_framebuffer(face)}) {
            const auto dsv = table_entry(fb->native().depth_stencil, 0);
            ASSERT_TRUE(dsv.has_value());
            EXPECT_EQ(dsv->resource, native_of(set.depth()));
            EXPECT_EQ(dsv->dsv.Format, DXGI_FORMAT_D32_FLOAT);  // written through the depth format
            EXPECT_EQ(dsv->dsv.Texture2DArray.FirstArraySlice, static_cast<UINT>(face));
            EXPECT_EQ(dsv->dsv.Texture2DArray.ArraySize, 1u);
        }
        EXPECT_EQ(set.normal_albedo_framebuffer(face).render_target_count(), 2);
        EXPECT_EQ(set.illumination_framebuffer(face).render_target_count(), 1);
        const auto read = table_entry(set.illumination_read_table(face).native(), 0);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DARRAY);
        EXPECT_EQ(read->srv.Texture2DArray.FirstArraySlice, static_cast<UINT>(face));
        EXPECT_EQ(read->srv.Texture2DArray.ArraySize, 1u);
        EXPECT_EQ(read->srv.Texture2DArray.MipLevels, ~0u);
        const auto face_uav = table_entry(set.illumination_face_table(face).native().table, 0);
        ASSERT_TRUE(face_uav.has_value());
        EXPECT_EQ(face_uav->uav.Texture2DArray.MipSlice, 0u);
        EXPECT_EQ(face_uav->uav.Texture2DArray.FirstArraySlice, static_cast<UINT>(face));
        EXPECT_EQ(face_uav->uav.Texture2DArray.ArraySize, 1u);
    }
    ASSERT_EQ(set.illumination_mip_table_count(), 7u);
    EXPECT_EQ(set.illumination_face_table_count(), 6u);
    for (std::int32_t mip = 0; mip < 7; ++mip) {
        const auto uav = table_entry(set.illumination_mip_table(mip).native().table, 0);
        ASSERT_TRUE(uav.has_value());
        EXPECT_EQ(uav->uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2DARRAY);
        EXPECT_EQ(uav->uav.Texture2DArray.MipSlice, static_cast<UINT>(mip));
        EXPECT_EQ(uav->uav.Texture2DArray.ArraySize, 6u);
        ASSERT_EQ(set.mip_to_unordered_access(mip).size(), 6u);
        EXPECT_EQ(set.mip_to_unordered_access(mip)[5].subresource, static_cast<std::uint32_t>(mip + 5 * 7));
    }
    EXPECT_EQ(set.viewport().width, 128.0f);
    EXPECT_EQ(set.viewport().max_depth, 1.0f);
    EXPECT_TRUE(set.viewport_flag());
}

// A capture and its illumination filtering, frame after frame: every
// transition list matches what the queue tracks.
TEST_F(CapturePool, CaptureTransitionsMatchTheTrackedStates) {
    const environment_capture_face_targets& set = *pool.all_face_targets()[5];
    const auto issue = [](command_list& l, const std::vector<resource_barrier>& barriers) {
        l.resource_barriers(static_cast<std::int32_t>(barriers.size()), barriers.data());
    };
    for (int frame = 0; frame < 3; ++frame) {
        f.run([&](command_list& l) {
            issue(l, set.before_capture_transitions());
            issue(l, set.after_capture_transitions());
            for (std::int32_t mip = 0; mip < set.mip_count(); ++mip) {
                issue(l, set.mip_to_unordered_access(mip));
                issue(l, set.mip_to_shader_resource(mip));
            }
        });
    }
    EXPECT_EQ(f.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(platform::d3d12::tracked_state(native_of(set.depth())), 224u);
}

TEST(CaptureFaceTargets, AOneMipIlluminationGetsOneMipTableAndSixFaceTables) {
    dx::testing::device_fixture f(1);
    const texture_desc colour(DXGI_FORMAT_R11G11B10_FLOAT,
                              texture_desc::shader_resource | texture_desc::render_target |
                                  texture_desc::unordered_access,
                              16, 16, 0, 1, 6);
    const texture_desc depth_desc(DXGI_FORMAT_R32_TYPELESS, texture_desc::shader_resource | texture_desc::depth_stencil,
                                  16, 16, 0, 1, 6);
    const auto make = [&](const texture_desc& d) {
        return std::make_unique<texture>(*f.device, 1, d, 192, resource_clear_value{}, -1, 0u);
    };
    auto depth = make(depth_desc);
    auto normal = make(colour), albedo = make(colour), luminance = make(colour), illumination = make(colour);
    environment_capture_face_targets set(*f.device, 16, *depth, *normal, *albedo, *luminance, *illumination, 7);
    EXPECT_EQ(set.set_index(), 7);
    EXPECT_EQ(set.mip_count(), 1);
    EXPECT_EQ(set.illumination_mip_table_count(), 1u);
    EXPECT_EQ(set.illumination_face_table_count(), 6u);
    EXPECT_EQ(set.mip_to_unordered_access(0).size(), 6u);
    EXPECT_EQ(set.mip_to_shader_resource(0).size(), 6u);
    EXPECT_THROW(set.mip_to_unordered_access(1), graphics_error);
    EXPECT_THROW(set.gbuffer_framebuffer(6), graphics_error);
    // Read through the readable form of the depth format for a typeless
    // illumination texture.
    const auto read = table_entry(set.illumination_read_table(0).native(), 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->srv.Format, DXGI_FORMAT_R11G11B10_FLOAT);
}

// With explicit heaps disabled the same sets exist, committed.
class CapturePoolCommitted : public CapturePool {
protected:
    CapturePoolCommitted() : CapturePool(false) {}
};

TEST_F(CapturePoolCommitted, TheSetsAreCommittedWithTheSameDescriptionsStatesAndClears) {
    ASSERT_EQ(pool.all_face_targets().size(), 40u);
    const environment_capture_face_targets& set = *pool.all_face_targets()[39];
    EXPECT_EQ(set.edge_length(), 32);
    ID3D12Resource* depth = native_of(set.depth());
    EXPECT_EQ(platform::d3d12::tracked_state(depth), 224u);
    ASSERT_TRUE(platform::d3d12::optimized_clear_value(depth).has_value());
    EXPECT_EQ(platform::d3d12::optimized_clear_value(depth)->Format, DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(depth->GetDesc().DepthOrArraySize, 6u);
    EXPECT_EQ(platform::d3d12::object_name(depth), "environment_depth_32_26_afr0");
    EXPECT_EQ(pool.cube_table().count(), 200);
}

}  // namespace
}  // namespace zel::graphics::rendering
