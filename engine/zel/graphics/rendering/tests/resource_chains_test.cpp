#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/rendering/buffer_chain.hpp"
#include "engine/zel/graphics/rendering/buffer_ping_pong.hpp"
#include "engine/zel/graphics/rendering/texture_chain.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace {

using namespace zel::graphics;
using zel::graphics::dx::native_ptr;

ID3D12Resource* native_of(const native_resource& set, std::size_t node = 0) {
    return native_ptr<ID3D12Resource>(set.afr_data(node));
}

// A device, a direct list and the stand-in's state tracking from zero.
class ResourceChains : public ::testing::Test {
protected:
    ResourceChains() : f(nodes()) {
        platform::d3d12::reset_barrier_mismatches();
        list = f.device->create_command_list(command_list_type::direct, false, nullptr, "chains");
        list->close();
    }
    virtual std::uint32_t nodes() const { return 1; }

    // Records `work` for the current node and runs it on the main queue.
    void run(const std::function<void(command_list&)>& work) {
        list->reset(nullptr, -1);
        work(*list);
        list->close();
        command_list* lists[] = {list.get()};
        f.device->main_command_queue().execute(1, lists);
        platform::d3d12::run_all_queued_work();
    }
    std::vector<std::string> mismatches() const {
        std::vector<std::string> out;
        for (const auto& m : platform::d3d12::barrier_mismatches()) out.push_back(platform::d3d12::describe(m));
        return out;
    }
    std::vector<std::string> barrier_calls(const std::function<void(command_list&)>& work) {
        list->reset(nullptr, -1);
        platform::d3d12::scoped_call_trace trace;
        work(*list);
        list->close();
        std::vector<std::string> out;
        for (const auto& line : platform::d3d12::call_trace())
            if (line.find("ResourceBarrier") != std::string::npos) out.push_back(line);
        return out;
    }

    dx::testing::device_fixture f;
    std::unique_ptr<command_list> list;
};

TEST_F(ResourceChains, BufferChainNamesViewsAndCyclesItsSlots) {
    const std::uint32_t data[4] = {1, 2, 3, 4};
    const subresource_data initial{data, 16, 16};
    buffer_chain chain(*f.device, buffer_desc{16, 5}, 8, 2, 3, 2, "fluid_position", &initial);
    ASSERT_FALSE(chain.empty());
    for (std::int32_t s = 0; s < 3; ++s)
        for (std::int32_t i = 0; i < 2; ++i) {
            ID3D12Resource* resource = native_of(chain.buffer_at(s, i).native());
            EXPECT_EQ(platform::d3d12::object_name(resource),
                      "fluid_position_element_" + std::to_string(s) + "_buffer_" + std::to_string(i) + "_afr0");
            // Made in the shader-resource state; the upload of the initial
            // data ran on a queue, after which buffers are COMMON again.
            EXPECT_EQ(platform::d3d12::tracked_state(resource), 0u);
        }
    buffer_chain empty(*f.device, buffer_desc{16, 5}, 8, 2, 1, 1, "no_data", nullptr);
    EXPECT_EQ(platform::d3d12::tracked_state(native_of(empty.buffer_at(0, 0).native())), 64u);
    EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(native_of(chain.buffer_at(2, 1).native())), data, 16), 0);
    // Structured views of the given stride and count, not of the size.
    const auto view = dx::testing::descriptor_slot(chain.unordered_table(1).native().staging_cpu_handles.afr_data(0) +
                                                   chain.unordered_table(1).native().table.increment);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->resource, native_of(chain.buffer_at(1, 1).native()));
    EXPECT_EQ(view->uav.Buffer.StructureByteStride, 8u);
    EXPECT_EQ(view->uav.Buffer.NumElements, 2u);

    // Writers write the current slot, readers read the one written last.
    EXPECT_EQ(chain.current_slot(), 0);
    EXPECT_EQ(chain.read_slot(), 2);
    EXPECT_EQ(&chain.write_table(), &chain.unordered_table(0));
    EXPECT_EQ(&chain.read_table(), &chain.shader_resource_table(2));
    const auto calls = barrier_calls([&](command_list& l) {
        chain.record_before_write_barriers(l);
        buffer_chain::advance_scope written{chain, l, true};
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("ResourceBarrier(2, transition"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("64->8"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("8->64"), std::string::npos) << calls[1];
    EXPECT_EQ(chain.current_slot(), 1);
    EXPECT_EQ(chain.read_slot(), 0);
    EXPECT_TRUE(barrier_calls([&](command_list& l) { chain.advance(l, false); }).empty());
    chain.advance(*list, false);
    EXPECT_EQ(chain.current_slot(), 0);

    // Written and read around the ring on a queue, no barrier mismatches.
    for (int pass = 0; pass < 4; ++pass)
        run([&](command_list& l) {
            chain.record_before_write_barriers(l);
            chain.advance(l, true);
        });
    EXPECT_EQ(mismatches(), std::vector<std::string>{});
}

TEST_F(ResourceChains, AOneSlotBufferChainReadsAndWritesSlotZero) {
    buffer_chain chain(*f.device, buffer_desc{64, 5}, 16, 4, 1, 1, "single", nullptr);
    EXPECT_EQ(chain.read_slot(), 0);
    chain.advance(*list, false);
    EXPECT_EQ(chain.current_slot(), 0);
    EXPECT_EQ(chain.read_slot(), 0);
}

TEST_F(ResourceChains, OnlyFlagsFiveMakeBuffers) {
    for (std::uint32_t flags : {0u, 1u, 4u, 7u, 13u}) {
        SCOPED_TRACE(flags);
        const auto live = platform::d3d12::live_resource_count();
        buffer_chain chain(*f.device, buffer_desc{64, flags}, 16, 4, 2, 2, "none", nullptr);
        EXPECT_TRUE(chain.empty());
        EXPECT_TRUE(chain.before_write_barriers().empty());
        EXPECT_EQ(platform::d3d12::live_resource_count(), live);
        EXPECT_TRUE(barrier_calls([&](command_list& l) { chain.advance(l, true); }).empty());
        EXPECT_THROW(chain.buffer_at(0, 0), graphics_error);
    }
}

TEST_F(ResourceChains, TextureChainsStartWithSlotZeroWritableAndSlotOneReadable) {
    const struct {
        const char* name;
        std::uint32_t usage;
        bool shader_read_only;
        bool no_initial_state;
        std::uint32_t slot0;
        std::uint32_t slot1;
    } cases[] = {
        {"unordered access, all shaders", texture_chain::unordered_access_usage, false, false, 8, 192},
        {"unordered access, non-pixel shaders", texture_chain::unordered_access_usage, true, false, 8, 64},
        {"render target", texture_chain::render_target_usage, true, false, 4, 192},
        {"no initial state", texture_chain::render_target_usage, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const texture_desc desc(DXGI_FORMAT_R16G16B16A16_FLOAT, c.usage, 16, 16, 0, 1, 1);
        texture_chain chain(*f.device, desc, 2, "fluid_depth_chain", c.shader_read_only, 1, c.no_initial_state);
        ASSERT_TRUE(chain.ready());
        for (std::int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(platform::d3d12::tracked_state(native_of(chain.texture_at(0, i).native())), c.slot0);
            EXPECT_EQ(platform::d3d12::tracked_state(native_of(chain.texture_at(1, i).native())), c.slot1);
        }
        EXPECT_EQ(platform::d3d12::object_name(native_of(chain.texture_at(1, 0).native())),
                  "fluid_depth_chain_element_1_texture_0_afr0");
    }
}

// Every operation of a chain, run on a queue in a frame's order, keeps the
// tracked states and the barriers' "before" states in step.
TEST_F(ResourceChains, TextureChainBarriersMatchTheTrackedStatesFrameAfterFrame) {
    for (std::uint32_t usage : {texture_chain::unordered_access_usage, texture_chain::render_target_usage}) {
        SCOPED_TRACE(usage);
        platform::d3d12::reset_barrier_mismatches();
        const texture_desc desc(DXGI_FORMAT_R32_FLOAT, usage, 8, 8, 0, 1, 1);
        texture_chain chain(*f.device, desc, 3, "chain", true);
        for (int frame = 0; frame < 3; ++frame)
            run([&](command_list& l) {
                chain.swap();
                chain.record_slot_barriers(l);
                if (usage == texture_chain::render_target_usage) chain.copy_current_to_other(l);
                else chain.unordered_access_barrier(l);
                chain.to_common(l);
                chain.from_common(l);
            });
        EXPECT_EQ(mismatches(), std::vector<std::string>{});
        EXPECT_EQ(chain.current_slot(), 1);
    }
}

TEST_F(ResourceChains, AChainStartingInCommonIsWrittenOnlyAfterFromCommon) {
    const texture_desc desc(DXGI_FORMAT_R32_FLOAT, texture_chain::unordered_access_usage, 8, 8, 0, 1, 1);
    texture_chain skipped(*f.device, desc, 1, "skipped", false, 1, true);
    run([&](command_list& l) { skipped.unordered_access_barrier(l), skipped.to_common(l); });
    EXPECT_EQ(mismatches(), (std::vector<std::string>{
                                "Barrier mismatch on \"skipped_element_0_texture_0_afr0\" subresource 0: expected "
                                "state 8, found 0"}));

    platform::d3d12::reset_barrier_mismatches();
    texture_chain chain(*f.device, desc, 1, "started", false, 1, true);
    run([&](command_list& l) {
        chain.from_common(l);
        chain.to_common(l);
    });
    EXPECT_EQ(mismatches(), std::vector<std::string>{});
}

TEST_F(ResourceChains, OtherUsagesMakeNoTextures) {
    const texture_desc desc(DXGI_FORMAT_R32_FLOAT, texture_desc::shader_resource, 8, 8, 0, 1, 1);
    const auto live = platform::d3d12::live_resource_count();
    texture_chain chain(*f.device, desc, 2, "none", false);
    EXPECT_EQ(platform::d3d12::live_resource_count(), live);
    EXPECT_EQ(chain.slot_barriers(0), nullptr);
    EXPECT_TRUE(barrier_calls([&](command_list& l) { chain.record_slot_barriers(l), chain.to_common(l); }).empty());
    EXPECT_THROW(chain.texture_at(0, 0), graphics_error);
}

// Collects the chain's requests; the test decides when the heap exists.
class fake_allocator final : public texture_heap_allocator {
public:
    void request_placement(const texture_desc& desc, placement place) override {
        sizes.push_back(desc.width);
        placements.push_back(std::move(place));
    }
    void when_placed(std::function<void()> finish) override { finishers.push_back(std::move(finish)); }

    std::vector<std::int32_t> sizes;
    std::vector<placement> placements;
    std::vector<std::function<void()>> finishers;
};

TEST_F(ResourceChains, PlacedTexturesExistAndHaveViewsOnlyAfterTheAllocatorsCallbacks) {
    fake_allocator allocator;
    const texture_desc desc(DXGI_FORMAT_R32_FLOAT, texture_chain::render_target_usage, 64, 64, 0, 1, 1);
    texture_chain chain(*f.device, allocator, desc, 2, "fluid_region_transparent_depth_chain", false);
    EXPECT_EQ(allocator.placements.size(), 4u);
    EXPECT_EQ(allocator.finishers.size(), 1u);
    EXPECT_FALSE(chain.ready());
    EXPECT_THROW(chain.shader_resource_table(0), graphics_error);
    EXPECT_THROW(chain.record_slot_barriers(*list), graphics_error);

    resource_heap_desc heap_desc;
    heap_desc.size = 4 * 65536;
    heap_desc.flags = 0;
    resource_heap heap(*f.device, heap_desc);
    // The allocator may place in any order; slots keep theirs.
    for (std::size_t k = allocator.placements.size(); k-- > 0;) allocator.placements[k](heap, k * 65536);
    EXPECT_FALSE(chain.ready());
    allocator.finishers[0]();
    ASSERT_TRUE(chain.ready());
    EXPECT_EQ(chain.texture_at(1, 1).heap_offset(), 3u * 65536);
    EXPECT_EQ(platform::d3d12::object_name(native_of(chain.texture_at(1, 1).native())),
              "fluid_region_transparent_depth_chain_element_1_texture_1_afr0");
    EXPECT_EQ(chain.slot_framebuffer(0).render_target_count(), 2);
    run([&](command_list& l) {
        chain.swap();
        chain.record_slot_barriers(l);
    });
    EXPECT_EQ(mismatches(), std::vector<std::string>{});
}

class TwoNodeChains : public ResourceChains {
protected:
    std::uint32_t nodes() const override { return 2; }
};

TEST_F(TwoNodeChains, SwapAndFlipKeepEveryNodeOnTheSameSlot) {
    const texture_desc desc(DXGI_FORMAT_R32_FLOAT, texture_chain::unordered_access_usage, 8, 8, 0, 1, 1);
    texture_chain chain(*f.device, desc, 1, "nodes", false);
    buffer first(*f.device, 1, buffer_desc{64, 5}, 64, nullptr);
    buffer second(*f.device, 1, buffer_desc{64, 5}, 64, nullptr);
    unordered_target_table_desc uav(1);
    uav.add(first.native(), unordered_view_desc::structured_buffer(first.desc(), 16));
    const auto uav_table = uav.create(*f.device);
    resource_table_desc srv(1);
    srv.add_buffer(first, 16);
    const auto srv_table = srv.create(*f.device);
    buffer_ping_pong pair(*f.device, first, second, *uav_table, *uav_table, *srv_table, *srv_table);

    afr_state& afr = f.device->afr();
    afr.current_node = 1;
    chain.swap();
    pair.flip();
    afr.current_node = 0;
    EXPECT_EQ(chain.current_slot(), 1);
    EXPECT_EQ(pair.current_index(), 1);
    EXPECT_EQ(&pair.current(), &second);
    const auto calls = barrier_calls([&](command_list& l) {
        pair.to_unordered_access(l);
        pair.to_shader_resource(l);
    });
    ASSERT_EQ(calls.size(), 2u);
    const std::string second_native = platform::d3d12::pointer_text(native_of(second.native()));
    EXPECT_NE(calls[0].find("transition " + second_native + " 4294967295 64->8"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("8->64"), std::string::npos) << calls[1];
}

}  // namespace
