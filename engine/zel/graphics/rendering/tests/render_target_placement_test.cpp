#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/heap_lane_allocator.hpp"
#include "engine/zel/graphics/rendering/render_target_placement.hpp"
#include "engine/zel/graphics/rendering/shadow_texture.hpp"
#include "engine/zel/graphics/rendering/tests/render_pool_fixture.hpp"
#include "engine/zel/graphics/rendering/texture_chain.hpp"

namespace zel::graphics::rendering {
namespace {

using graphics::testing::native_of;
using graphics::testing::render_pool_fixture;

constexpr std::uint32_t sr_rt = texture_desc::shader_resource | texture_desc::render_target;
constexpr std::uint32_t sr_ua = texture_desc::shader_resource | texture_desc::unordered_access;

resource_clear_value colour_clear(DXGI_FORMAT format, float r) {
    resource_clear_value clear;
    clear.format = format;
    clear.color[0] = r;
    return clear;
}

named_target target(std::unique_ptr<texture>& destination, const std::string& name, std::int32_t edge,
                    DXGI_FORMAT format, std::uint32_t usage = sr_rt, resource_state state = 192,
                    std::optional<resource_clear_value> clear = std::nullopt) {
    return {&destination, name, state, clear, named_target_desc(edge, edge, format, usage, 1)};
}

// The offsets of the placed resources made while `work` ran, in order.
std::vector<std::uint64_t> placed_offsets(const std::function<void()>& work) {
    std::vector<std::uint64_t> offsets;
    for (const std::string& line : render_pool_fixture::traced(work, "CreatePlacedResource(offset "))
        offsets.push_back(std::strtoull(line.c_str() + line.find("offset ") + 7, nullptr, 10));
    return offsets;
}

TEST(HeapLanes, AHeapIsAsLargeAsItsLongestLane) {
    render_pool_fixture f;
    aliasing_heap_group& short_lane = f.builder.add_lane();
    aliasing_heap_group& long_lane = f.builder.add_lane();
    f.builder.add_lane();  // an empty lane adds nothing
    std::unique_ptr<texture> a, b, c, big;
    place_named_target(short_lane, target(a, "a", 256, DXGI_FORMAT_R16G16B16A16_FLOAT));
    place_named_target(short_lane, target(b, "b", 256, DXGI_FORMAT_R16G16B16A16_FLOAT));
    place_named_target(long_lane, target(big, "big", 1024, DXGI_FORMAT_R8G8B8A8_UNORM));
    place_named_target(short_lane, target(c, "c", 256, DXGI_FORMAT_R16G16B16A16_FLOAT));
    const std::uint64_t each = short_lane.allocation_size(named_target_desc(256, 256, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_rt, 1));
    EXPECT_EQ(each % 65536, 0u);
    EXPECT_EQ(short_lane.end_offset(), 3 * each);
    EXPECT_EQ(long_lane.end_offset(), 4u * 1024 * 1024);
    std::unique_ptr<resource_heap> heap;
    // Lanes run in creation order, each lane's placements in recording order.
    EXPECT_EQ(placed_offsets([&] { heap = f.create_heap(); }),
              (std::vector<std::uint64_t>{0, each, 2 * each, 0}));
    EXPECT_EQ(heap->description().size, 4u * 1024 * 1024);
    EXPECT_EQ(platform::d3d12::object_name(native_of(*c)), "c_afr0");
    // The long lane's target shares its bytes with the short lane's first.
    EXPECT_EQ(platform::d3d12::resource_bytes(native_of(*a)), platform::d3d12::resource_bytes(native_of(*big)));
}

// The illumination lanes of the unordered-access heap: lane 3 starts where
// lane 1 reached after a target and overlaps lane 1 from there.
TEST(HeapLanes, ALaneSetToAnothersEndOverlapsFromThere) {
    render_pool_fixture f;
    aliasing_heap_group& lane1 = f.builder.add_lane();
    aliasing_heap_group& lane3 = f.builder.add_lane();
    std::unique_ptr<texture> illumination, volume, gi_volume, ssr, unshadowed, shadowed, unshadowed_volume;
    place_named_target(lane1, target(illumination, "illumination", 512, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));
    const std::uint64_t after_illumination = lane1.end_offset();
    place_named_target(lane1, target(volume, "volume", 256, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));
    place_named_target(lane1, target(gi_volume, "gi_volume", 256, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));
    const std::uint64_t after_gi_volume = lane1.end_offset();
    place_named_target(lane1, target(ssr, "ssr", 256, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));

    lane3.set_end_offset(after_illumination);
    place_named_target(lane3, target(unshadowed, "unshadowed", 256, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));
    // Larger than gi_volume: runs on into ssr and past lane 1's end.
    place_named_target(lane3, target(shadowed, "shadowed", 1024, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));
    const std::uint64_t farthest = lane3.end_offset();
    lane3.set_end_offset(after_gi_volume);
    place_named_target(lane3,
                       target(unshadowed_volume, "unshadowed_volume", 256, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_ua, 8));
    EXPECT_LT(lane3.end_offset(), farthest);
    EXPECT_GT(farthest, lane1.end_offset());

    std::unique_ptr<resource_heap> heap;
    const auto offsets = placed_offsets([&] { heap = f.create_heap(); });
    ASSERT_EQ(offsets.size(), 7u);
    // lane 1: illumination, volume, gi_volume, ssr; lane 3: unshadowed,
    // shadowed, unshadowed_volume.
    EXPECT_EQ(offsets[4], offsets[1]);  // unshadowed over volume
    EXPECT_EQ(offsets[5], offsets[2]);  // shadowed over gi_volume
    EXPECT_EQ(offsets[6], offsets[3]);  // unshadowed_volume over ssr
    EXPECT_EQ(unshadowed->heap_offset(), volume->heap_offset());
    // A lane set back below its own placements still gets a heap that holds
    // them.
    EXPECT_EQ(heap->description().size, farthest);
    EXPECT_EQ(lane3.extent(), farthest);
    EXPECT_EQ(platform::d3d12::resource_bytes(native_of(*unshadowed_volume)),
              platform::d3d12::resource_bytes(native_of(*ssr)));
}

TEST(HeapLanes, APairPlacedByOneFunctionReservesBothSizes) {
    render_pool_fixture f;
    aliasing_heap_group& lane = f.builder.add_lane();
    std::unique_ptr<texture> transmittance, composition, distortion;
    const std::uint64_t pair_offset = place_named_target_pair(
        lane,
        target(transmittance, "oit_buffer_transmittance_texture", 512, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_rt, 192,
               colour_clear(DXGI_FORMAT_R16G16B16A16_FLOAT, 0.0f)),
        target(composition, "oit_buffer_composition_texture", 512, DXGI_FORMAT_R16_FLOAT, sr_rt, 192,
               colour_clear(DXGI_FORMAT_R16_FLOAT, 1.0f)));
    const std::uint64_t first = lane.allocation_size(named_target_desc(512, 512, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_rt, 1));
    const std::uint64_t second = lane.allocation_size(named_target_desc(512, 512, DXGI_FORMAT_R16_FLOAT, sr_rt, 1));
    EXPECT_EQ(pair_offset, 0u);
    EXPECT_EQ(lane.placements.size(), 1u);
    EXPECT_EQ(lane.end_offset(), first + second);
    place_named_target(lane, target(distortion, "distortion_particles_buffer_texture", 512, DXGI_FORMAT_R16G16_FLOAT));
    std::unique_ptr<resource_heap> heap;
    EXPECT_EQ(placed_offsets([&] { heap = f.create_heap(); }), (std::vector<std::uint64_t>{0, first, first + second}));
    EXPECT_EQ(heap->description().size, first + second + lane.allocation_size(distortion->description()));
    EXPECT_EQ(platform::d3d12::object_name(native_of(*composition)), "oit_buffer_composition_texture_afr0");
    const auto clear = platform::d3d12::optimized_clear_value(native_of(*composition));
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(clear->Format, DXGI_FORMAT_R16_FLOAT);
    EXPECT_EQ(clear->Color[0], 1.0f);
    EXPECT_FALSE(platform::d3d12::optimized_clear_value(native_of(*distortion)).has_value());
}

TEST(HeapLanes, ShadowCascadesAreADepthArrayWithAShadowTextureOverEverySlice) {
    for (bool cascades : {true, false}) {
        SCOPED_TRACE(cascades);
        render_pool_fixture f;
        aliasing_heap_group& lane = f.builder.add_lane();
        std::unique_ptr<texture> albedo, oit;
        std::shared_ptr<shadow_texture> directional;
        place_named_target(lane, target(albedo, "gbuffer_albedo", 256, DXGI_FORMAT_R8G8B8A8_UNORM));
        if (cascades) place_shadow_cascades(lane, *f.f.device, 1024, 4, directional);
        place_named_target(lane, target(oit, "oit", 256, DXGI_FORMAT_R16G16B16A16_FLOAT));
        auto heap = f.create_heap();
        const std::uint64_t cascade_bytes = 1024u * 1024u * 2u * 4u;
        // Without cascades everything behind them moves down by their size.
        EXPECT_EQ(oit->heap_offset(), lane.allocation_size(albedo->description()) + (cascades ? cascade_bytes : 0u));
        if (!cascades) {
            EXPECT_EQ(directional, nullptr);
            continue;
        }
        ASSERT_TRUE(directional);
        EXPECT_EQ(directional->size, 1024);
        EXPECT_EQ(directional->first_slice, 0);
        ASSERT_EQ(directional->framebuffers.size(), 4u);
        EXPECT_EQ(directional->framebuffer(3).depth_view().format, 55u);
        EXPECT_EQ(directional->framebuffer(3).depth_view().b, 3);
        ID3D12Resource* native = native_of(*directional->texture);
        EXPECT_EQ(platform::d3d12::object_name(native), "directional_light_shadow_cascades_afr0");
        EXPECT_EQ(platform::d3d12::tracked_state(native, 3), 192u);
        EXPECT_EQ(platform::d3d12::optimized_clear_value(native)->Format, DXGI_FORMAT_D16_UNORM);
    }
}

TEST(HeapLanes, PlacedChainsGoThroughTheLaneAsTheSetsAllocator) {
    render_pool_fixture f;
    aliasing_heap_group& lane = f.builder.add_lane();
    heap_lane_allocator allocator(lane);
    const texture_desc desc(DXGI_FORMAT_R16G16B16A16_FLOAT, texture_chain::unordered_access_usage, 128, 128, 0, 1, 1);
    texture_chain chain(*f.f.device, allocator, desc, 3, "ssr_work_chain", false);
    EXPECT_FALSE(chain.ready());
    ASSERT_EQ(lane.placements.size(), 6u);
    EXPECT_EQ(lane.finishers.size(), 1u);
    const std::uint64_t each = lane.allocation_size(desc);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(lane.placements[i].offset, i * each);
    auto heap = f.create_heap();
    ASSERT_TRUE(chain.ready());
    EXPECT_EQ(chain.texture_at(1, 2).heap_offset(), 5 * each);
    EXPECT_EQ(platform::d3d12::object_name(native_of(chain.texture_at(1, 2))), "ssr_work_chain_element_1_texture_2_afr0");
    for (int frame = 0; frame < 3; ++frame)
        f.run([&](command_list& l) {
            chain.swap();
            chain.record_slot_barriers(l);
        });
    EXPECT_EQ(f.mismatches(), std::vector<std::string>{});
}

// The same plan on a device with explicit heaps and on one without: every
// texture exists with the same description, state and clear value, placed
// in the first case and committed in the second.
TEST(HeapLanes, WithExplicitHeapsDisabledEveryPlacedTextureIsCommittedAlike) {
    struct made {
        D3D12_RESOURCE_DESC desc;
        UINT state;
        std::optional<D3D12_CLEAR_VALUE> clear;
        std::string name;
    };
    std::vector<made> results[2];
    for (bool explicit_heaps : {true, false}) {
        SCOPED_TRACE(explicit_heaps);
        render_pool_fixture f(explicit_heaps);
        aliasing_heap_group& lane = f.builder.add_lane();
        aliasing_heap_group& other = f.builder.add_lane();
        std::unique_ptr<texture> in_scattering, transmittance, composition, tone_map;
        std::shared_ptr<shadow_texture> cascades;
        place_named_target(lane, target(in_scattering, "in_scattering_texture", 128, DXGI_FORMAT_R16G16B16A16_FLOAT,
                                        sr_rt, 4, colour_clear(DXGI_FORMAT_R16G16B16A16_FLOAT, 0.0f)));
        place_shadow_cascades(lane, *f.f.device, 256, 4, cascades);
        place_named_target_pair(lane,
                                target(transmittance, "oit_t", 128, DXGI_FORMAT_R16G16B16A16_FLOAT, sr_rt, 192,
                                       colour_clear(DXGI_FORMAT_R16G16B16A16_FLOAT, 0.0f)),
                                target(composition, "oit_c", 128, DXGI_FORMAT_R16_FLOAT, sr_rt, 192,
                                       colour_clear(DXGI_FORMAT_R16_FLOAT, 1.0f)));
        place_named_target(other, target(tone_map, "tone_map_intermediate_target", 128, DXGI_FORMAT_R8G8B8A8_UNORM));
        heap_lane_allocator allocator(other);
        texture_chain chain(*f.f.device, allocator,
                            texture_desc(DXGI_FORMAT_R16G16B16A16_FLOAT, texture_chain::render_target_usage, 64, 64, 0,
                                         1, 1),
                            1, "dof_work_chain", false);
        std::vector<std::string> heaps, placed, committed;
        platform::d3d12::scoped_call_trace trace;
        auto heap = f.create_heap();
        for (const auto& line : platform::d3d12::call_trace()) {
            if (line.find("CreateHeap") != std::string::npos) heaps.push_back(line);
            if (line.find("CreatePlacedResource") != std::string::npos) placed.push_back(line);
            if (line.find("CreateCommittedResource") != std::string::npos) committed.push_back(line);
        }
        EXPECT_EQ(heaps.size(), explicit_heaps ? 1u : 0u);
        EXPECT_EQ(placed.size(), explicit_heaps ? 7u : 0u);
        EXPECT_EQ(committed.size(), explicit_heaps ? 0u : 7u);
        const std::vector<const texture*> textures = {in_scattering.get(), cascades->texture.get(),
                                                      transmittance.get(),   composition.get(),
                                                      tone_map.get(),        &chain.texture_at(0, 0),
                                                      &chain.texture_at(1, 0)};
        for (const texture* t : textures) {
            ID3D12Resource* native = native_of(*t);
            results[explicit_heaps ? 0 : 1].push_back({native->GetDesc(), platform::d3d12::tracked_state(native),
                                                       platform::d3d12::optimized_clear_value(native),
                                                       platform::d3d12::object_name(native)});
        }
        EXPECT_EQ(cascades->framebuffers.size(), 4u);
        EXPECT_TRUE(chain.ready());
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    for (std::size_t i = 0; i < results[0].size(); ++i) {
        SCOPED_TRACE(results[0][i].name);
        const made& placed = results[0][i];
        const made& committed = results[1][i];
        EXPECT_EQ(committed.name, placed.name);
        EXPECT_EQ(std::memcmp(&committed.desc, &placed.desc, sizeof(D3D12_RESOURCE_DESC)), 0);
        EXPECT_EQ(committed.state, placed.state);
        ASSERT_EQ(committed.clear.has_value(), placed.clear.has_value());
        if (placed.clear) {
            EXPECT_EQ(std::memcmp(&*committed.clear, &*placed.clear, sizeof(D3D12_CLEAR_VALUE)), 0);
        }
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
