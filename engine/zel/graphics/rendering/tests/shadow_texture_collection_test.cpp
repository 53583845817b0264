#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/rendering/pooled_edge_length.hpp"
#include "engine/zel/graphics/rendering/shadow_texture_collection.hpp"
#include "engine/zel/graphics/rendering/tests/render_pool_fixture.hpp"

namespace zel::graphics::rendering {
namespace {

using graphics::testing::native_of;
using graphics::testing::render_pool_fixture;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(PooledEdgeLength, RoundsLog2ToTheNearestAndClampsEveryWishIntoThePool) {
    const struct {
        float wanted;
        std::int32_t smallest, largest, edge;
    } cases[] = {
        {3000.0f, 1024, 4096, 4096},  // log2 11.55
        {1448.0f, 1024, 4096, 1024},  // log2 10.4998
        {1449.0f, 1024, 4096, 2048},  // log2 10.5008
        {100.0f, 1024, 4096, 1024},
        {90.0f, 32, 256, 64},  // log2 6.49
        {1000.0f, 32, 256, 256},
        {1.0f, 32, 256, 32},
        // Wishes whose exponent is out of any shift's range.
        {nan, 1024, 4096, 1024},
        {0.0f, 1024, 4096, 1024},
        {0.5f, 1024, 4096, 1024},
        {-3000.0f, 1024, 4096, 1024},
        {-infinity, 1024, 4096, 1024},
        {1e10f, 1024, 4096, 4096},
        {1e30f, 1024, 4096, 4096},
        {infinity, 1024, 4096, 4096},
        {std::numeric_limits<float>::max(), 32, 256, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(pooled_edge_length(c.wanted, c.smallest, c.largest), c.edge);
    }
}

// The pool of the default options (4096) in a placed render-target heap.
class ShadowPool : public ::testing::Test {
protected:
    ShadowPool() : lane(f.builder.add_lane()), pool(*f.f.device, lane, 4096) { heap = f.create_heap(); }

    render_pool_fixture f;
    aliasing_heap_group& lane;
    shadow_texture_collection pool;
    std::unique_ptr<resource_heap> heap;
};

TEST_F(ShadowPool, ThreeArraysPlacedBackToBackInTheRenderTargetHeap) {
    EXPECT_EQ(pool.largest_edge(), 4096);
    EXPECT_EQ(pool.smallest_edge(), 1024);
    // 32, 48 and 72 MiB of 16-bit depth.
    ASSERT_EQ(lane.placements.size(), 3u);
    EXPECT_EQ(lane.placements[0].offset, 0u);
    EXPECT_EQ(lane.placements[1].offset, 32 * mib);
    EXPECT_EQ(lane.placements[2].offset, 80 * mib);
    EXPECT_EQ(heap->description().size, 152 * mib);
    const std::int32_t edges[] = {4096, 2048, 1024};
    for (std::int32_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const auto array = pool.texture_array(level);
        ASSERT_TRUE(array);
        const texture_desc& desc = array->description();
        EXPECT_EQ(desc.width, edges[level]);
        EXPECT_EQ(desc.height, edges[level]);
        EXPECT_EQ(desc.array_size, pool.slice_count(level));
        EXPECT_EQ(desc.format, DXGI_FORMAT_R16_TYPELESS);
        EXPECT_EQ(desc.usage_flags, texture_desc::shader_resource | texture_desc::depth_stencil);
        EXPECT_EQ(array->heap_offset(), lane.placements[static_cast<std::size_t>(level)].offset);
        ID3D12Resource* native = native_of(*array);
        EXPECT_EQ(platform::d3d12::object_name(native), "shadow_map_array_afr0");
        EXPECT_EQ(platform::d3d12::tracked_state(native, 0), 192u);
        const auto clear = platform::d3d12::optimized_clear_value(native);
        ASSERT_TRUE(clear.has_value());
        EXPECT_EQ(clear->Format, DXGI_FORMAT_D16_UNORM);
        EXPECT_EQ(clear->DepthStencil.Depth, 1.0f);
        // Lighting reads the whole array through its readable format.
        const resource_view_desc& view = pool.array_view(level);
        EXPECT_EQ(view.format, 56u);
        EXPECT_EQ(view.dimension, view_texture_2d_array);
        EXPECT_EQ(view.a, 0);
        EXPECT_EQ(view.b, -1);
        EXPECT_EQ(view.c, 0);
        EXPECT_EQ(view.d, pool.slice_count(level));
        EXPECT_EQ(pool.free_count(edges[level]), static_cast<std::size_t>(pool.slice_count(level)));
    }
    EXPECT_EQ(pool.slice_count(0) + pool.slice_count(1) + pool.slice_count(2), 43);
}

TEST_F(ShadowPool, FindRoundsToALevelAndFallsBackOnlyToSmallerOnes) {
    const auto size_of = [](const std::shared_ptr<shadow_texture>& slice) { return slice->size; };
    auto first = pool.find(3000.0f);
    EXPECT_EQ(size_of(first), 4096);
    EXPECT_EQ(first->texture, pool.texture_array(0));
    EXPECT_EQ(first->slice_count, 1);
    ASSERT_EQ(first->framebuffers.size(), 1u);
    EXPECT_EQ(first->viewport.width, 4096.0f);
    auto second = pool.find(3000.0f);
    EXPECT_EQ(size_of(second), 2048);
    EXPECT_EQ(second->texture_index, 1);
    EXPECT_EQ(size_of(pool.find(1448.0f)), 1024);
    EXPECT_EQ(size_of(pool.find(1449.0f)), 2048);
    EXPECT_EQ(size_of(pool.find(100.0f)), 1024);
    // Wishes outside every level clamp instead of shifting by their
    // exponent.
    EXPECT_EQ(size_of(pool.find(nan)), 1024);
    EXPECT_EQ(size_of(pool.find(0.0f)), 1024);
    EXPECT_EQ(size_of(pool.find(1e30f)), 2048);  // 4096 is held by `first`
    first.reset();
    EXPECT_EQ(size_of(pool.find(1e30f)), 4096);
    // Held slices are out of the pool until their last holder lets go.
    EXPECT_EQ(pool.free_count(2048), 6u - 1u);
    auto copy = second;
    second.reset();
    EXPECT_EQ(pool.free_count(2048), 5u);
    copy.reset();
    EXPECT_EQ(pool.free_count(2048), 6u);
}

TEST_F(ShadowPool, AnExhaustedPoolFailsWithTheSmallestEdgeAndStaysUsable) {
    std::vector<std::shared_ptr<shadow_texture>> held;
    for (int i = 0; i < 43; ++i) held.push_back(pool.find(4096.0f));
    EXPECT_EQ(held.front()->size, 4096);
    EXPECT_EQ(held[1]->size, 2048);
    EXPECT_EQ(held.back()->size, 1024);
    for (float wish : {1024.0f, 4096.0f}) {
        try {
            pool.find(wish);
            ADD_FAILURE() << "no slice should be left";
        } catch (const exceptions::any_error& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("Ran out of shadow maps for edge length of 1024!", 0), 0u) << text;
            EXPECT_NE(text.find("shadow_texture_collection"), std::string::npos) << text;
            EXPECT_NE(text.find("find"), std::string::npos) << text;
        }
    }
    // The failure left the pool unlocked and whole: another thread takes a
    // slice given back.
    held[3].reset();
    std::shared_ptr<shadow_texture> taken;
    std::thread([&] { taken = pool.find(1500.0f); }).join();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size, 2048);
}

TEST_F(ShadowPool, AnotherEdgeIsAvailableOnlyWhenItRoundsElsewhereAndIsFree) {
    EXPECT_FALSE(pool.is_other_edge_length_available(2048.0f, 1500.0f));  // both 2048
    EXPECT_TRUE(pool.is_other_edge_length_available(2048.0f, 1024.0f));
    EXPECT_TRUE(pool.is_other_edge_length_available(1024.0f, 5000.0f));
    auto only = pool.find(4096.0f);
    EXPECT_FALSE(pool.is_other_edge_length_available(1024.0f, 5000.0f));
    EXPECT_FALSE(pool.is_other_edge_length_available(nan, 0.0f));
}

// Shadow drawing tasks of several lights register their slices at once;
// the two sources then surround the frame's shadow drawing.
TEST_F(ShadowPool, TransitionsSurroundTheFramesShadowDrawingWithoutMismatches) {
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<std::shared_ptr<shadow_texture>> slices(8);
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < slices.size(); ++w)
            workers.emplace_back([&, w] {
                slices[w] = pool.find(w == 0 ? 4096.0f : w < 3 ? 2048.0f : 1024.0f);
                pool.add_transitions(*slices[w]);
            });
        for (auto& worker : workers) worker.join();

        command_list* before = nullptr;
        command_list* after = nullptr;
        const auto before_calls =
            render_pool_fixture::traced([&] { before = pool.before_transition().data(); }, "ResourceBarrier");
        const auto after_calls =
            render_pool_fixture::traced([&] { after = pool.after_transition().data(); }, "ResourceBarrier");
        ASSERT_EQ(before_calls.size(), 1u);
        EXPECT_NE(before_calls[0].find("ResourceBarrier(8, "), std::string::npos) << before_calls[0];
        EXPECT_NE(before_calls[0].find("192->16"), std::string::npos) << before_calls[0];
        EXPECT_EQ(before_calls[0].find("16->192"), std::string::npos) << before_calls[0];
        ASSERT_EQ(after_calls.size(), 1u);
        EXPECT_NE(after_calls[0].find("ResourceBarrier(8, "), std::string::npos) << after_calls[0];
        EXPECT_NE(after_calls[0].find("16->192"), std::string::npos) << after_calls[0];
        // Between them the slices are depth targets; the queue checks every
        // transition against the states it tracks.
        f.execute({before});
        for (const auto& slice : slices)
            EXPECT_EQ(platform::d3d12::tracked_state(native_of(*slice->texture),
                                                     static_cast<UINT>(slice->first_slice)),
                      16u);
        f.execute({after});
        for (const auto& slice : slices)
            EXPECT_EQ(platform::d3d12::tracked_state(native_of(*slice->texture),
                                                     static_cast<UINT>(slice->first_slice)),
                      192u);
    }
    EXPECT_EQ(f.mismatches(), std::vector<std::string>{});
}

TEST_F(ShadowPool, AFrameWithoutShadowsRecordsBothListsWithoutBarriers) {
    for (int frame = 0; frame < 2; ++frame) {
        command_list* lists[2] = {};
        const auto calls = render_pool_fixture::traced(
            [&] {
                lists[0] = pool.before_transition().data();
                lists[1] = pool.after_transition().data();
            },
            "ResourceBarrier");
        EXPECT_EQ(calls, std::vector<std::string>{});
        ASSERT_TRUE(lists[0] && lists[1]);
        EXPECT_NE(lists[0], lists[1]);
        // Both are closed and run.
        f.execute({lists[0], lists[1]});
    }
    // A frame with a slice after an empty one: the after source emptied
    // both lists, so nothing is issued twice.
    auto slice = pool.find(1024.0f);
    pool.add_transitions(*slice);
    f.execute({pool.before_transition().data(), pool.after_transition().data()});
    EXPECT_EQ(render_pool_fixture::traced([&] { pool.before_transition().data(); }, "ResourceBarrier"),
              std::vector<std::string>{});
    EXPECT_EQ(f.mismatches(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zel::graphics::rendering
