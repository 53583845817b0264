#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;
namespace d3d12 = platform::d3d12;

D3D12_HEAP_PROPERTIES heap_of(D3D12_HEAP_TYPE type) {
    return {type, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
}

D3D12_RESOURCE_DESC buffer_desc(UINT64 size, D3D12_RESOURCE_FLAGS flags = D3D12_RESOURCE_FLAG_NONE) {
    return {D3D12_RESOURCE_DIMENSION_BUFFER, 0, size, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
            D3D12_TEXTURE_LAYOUT_ROW_MAJOR, flags};
}

D3D12_RESOURCE_DESC texture_desc(UINT16 mips, D3D12_RESOURCE_FLAGS flags = D3D12_RESOURCE_FLAG_NONE) {
    return {D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, 8, 8, 1, mips, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
            D3D12_TEXTURE_LAYOUT_UNKNOWN, flags};
}

D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, UINT subresource, UINT before, UINT after) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    b.Transition = {resource, subresource, static_cast<D3D12_RESOURCE_STATES>(before),
                    static_cast<D3D12_RESOURCE_STATES>(after)};
    return b;
}

// One device with a direct and a copy queue and a list for each; every test
// starts with no mismatch recorded.
class ResourceStates : public ::testing::Test {
protected:
    ResourceStates() {
        d3d12::reset_barrier_mismatches();
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        for (auto type : {D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_LIST_TYPE_COPY}) {
            const int i = type == D3D12_COMMAND_LIST_TYPE_COPY;
            const D3D12_COMMAND_QUEUE_DESC desc{type, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 1};
            EXPECT_EQ(device.p->CreateCommandQueue(&desc, IID_PPV_ARGS(queue[i].out())), S_OK);
            EXPECT_EQ(device.p->CreateCommandAllocator(type, IID_PPV_ARGS(allocator[i].out())), S_OK);
            EXPECT_EQ(device.p->CreateCommandList(1, type, allocator[i].p, nullptr, IID_PPV_ARGS(list[i].out())), S_OK);
        }
    }
    ~ResourceStates() override { d3d12::set_delayed_execution(false); }

    ID3D12Resource* make(const D3D12_RESOURCE_DESC& desc, UINT state, const char* name,
                         D3D12_HEAP_TYPE heap = D3D12_HEAP_TYPE_DEFAULT) {
        const auto properties = heap_of(heap);
        auto& slot = resources.emplace_back(std::make_unique<released<ID3D12Resource>>());
        EXPECT_EQ(device.p->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &desc,
                                                    static_cast<D3D12_RESOURCE_STATES>(state), nullptr,
                                                    IID_PPV_ARGS(slot->out())),
                  S_OK);
        if (slot->p) slot->p->SetPrivateData(WKPDID_D3DDebugObjectName, static_cast<UINT>(std::strlen(name)), name);
        return slot->p;
    }
    // Closes list i, runs it on its queue and opens it again.
    void run(int i) {
        ASSERT_EQ(list[i].p->Close(), S_OK);
        ID3D12CommandList* lists[] = {list[i].p};
        queue[i].p->ExecuteCommandLists(1, lists);
        ASSERT_EQ(d3d12::queued_work(queue[i].p), 0u);
        ASSERT_EQ(allocator[i].p->Reset(), S_OK);
        ASSERT_EQ(list[i].p->Reset(allocator[i].p, nullptr), S_OK);
    }
    void barrier(int i, const D3D12_RESOURCE_BARRIER& b) { list[i].p->ResourceBarrier(1, &b); }

    static constexpr int direct = 0;
    static constexpr int copy = 1;
    released<ID3D12Device> device;
    released<ID3D12CommandQueue> queue[2];
    released<ID3D12CommandAllocator> allocator[2];
    released<ID3D12GraphicsCommandList4> list[2];
    std::vector<std::unique_ptr<released<ID3D12Resource>>> resources;
};

TEST_F(ResourceStates, AWrongBeforeIsAMismatchNamingResourceSubresourceAndBothStates) {
    ID3D12Resource* texture = make(texture_desc(2), D3D12_RESOURCE_STATE_UNORDERED_ACCESS, "fluid_depth");
    barrier(direct, transition(texture, 1, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE,
                               D3D12_RESOURCE_STATE_UNORDERED_ACCESS));
    barrier(direct, transition(texture, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, D3D12_RESOURCE_STATE_UNORDERED_ACCESS,
                               D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE));
    // Recording changes nothing: states move when the list runs.
    EXPECT_EQ(d3d12::barrier_mismatch_count(), 0u);
    EXPECT_EQ(d3d12::tracked_state(texture, 0), D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    run(direct);

    ASSERT_EQ(d3d12::barrier_mismatch_count(), 1u);
    const auto mismatch = d3d12::barrier_mismatches().at(0);
    EXPECT_EQ(mismatch.resource, "fluid_depth");
    EXPECT_EQ(mismatch.subresource, 1u);
    EXPECT_EQ(mismatch.expected, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(mismatch.found, D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    EXPECT_EQ(d3d12::describe(mismatch),
              "Barrier mismatch on \"fluid_depth\" subresource 1: expected state 64, found 8");
    // Explicit states of a texture survive the submission.
    EXPECT_EQ(d3d12::tracked_state(texture, 0), D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(d3d12::tracked_state(texture, 1), D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE);
}

TEST_F(ResourceStates, StatesFollowQueueOrderNotRecordingOrder) {
    ID3D12Resource* texture = make(texture_desc(1), D3D12_RESOURCE_STATE_RENDER_TARGET, "target");
    d3d12::scoped_delayed_execution delayed;
    // The copy list's transition is recorded first but runs second.
    barrier(copy, transition(texture, 0, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE));
    barrier(direct, transition(texture, 0, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));
    for (int i : {direct, copy}) {
        ASSERT_EQ(list[i].p->Close(), S_OK);
        ID3D12CommandList* lists[] = {list[i].p};
        queue[i].p->ExecuteCommandLists(1, lists);
    }
    EXPECT_EQ(d3d12::tracked_state(texture), D3D12_RESOURCE_STATE_RENDER_TARGET);
    d3d12::run_queued_work(queue[direct].p);
    d3d12::run_queued_work(queue[copy].p);
    EXPECT_EQ(d3d12::barrier_mismatch_count(), 0u);
    // What a copy queue touched is COMMON after its submission.
    EXPECT_EQ(d3d12::tracked_state(texture), D3D12_RESOURCE_STATE_COMMON);
}

TEST_F(ResourceStates, EachNodesResourceIsTrackedOnItsOwn) {
    ID3D12Resource* node0 = make(texture_desc(1), D3D12_RESOURCE_STATE_RENDER_TARGET, "node0");
    ID3D12Resource* node1 = make(texture_desc(1), D3D12_RESOURCE_STATE_RENDER_TARGET, "node1");
    barrier(direct, transition(node0, 0, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));
    run(direct);
    barrier(direct, transition(node1, 0, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));
    run(direct);
    EXPECT_EQ(d3d12::barrier_mismatch_count(), 0u);
    EXPECT_EQ(d3d12::tracked_state(node1), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
}

// Promotion from COMMON and decay back, one submission each.
struct promotion_case {
    const char* name;
    bool buffer;
    UINT flags;
    int queue;
    UINT created_in;
    UINT before;  // a barrier's before, or 0 for a copy into the resource
    bool mismatch;
    UINT state_after_submission;
};

class Promotion : public ResourceStates, public ::testing::WithParamInterface<promotion_case> {};

TEST_P(Promotion, FollowsThePlatformRules) {
    const promotion_case& c = GetParam();
    ID3D12Resource* resource =
        make(c.buffer ? buffer_desc(256, static_cast<D3D12_RESOURCE_FLAGS>(c.flags))
                      : texture_desc(1, static_cast<D3D12_RESOURCE_FLAGS>(c.flags)),
             c.created_in, c.name);
    if (c.before) {
        barrier(c.queue, transition(resource, 0, c.before, D3D12_RESOURCE_STATE_UNORDERED_ACCESS));
    } else {
        ID3D12Resource* source = make(c.buffer ? buffer_desc(256) : buffer_desc(8192), D3D12_RESOURCE_STATE_GENERIC_READ,
                                      "staging", D3D12_HEAP_TYPE_UPLOAD);
        if (c.buffer) {
            list[c.queue].p->CopyBufferRegion(resource, 0, source, 0, 64);
        } else {
            D3D12_TEXTURE_COPY_LOCATION to{};
            to.pResource = resource;
            to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
            D3D12_TEXTURE_COPY_LOCATION from{};
            from.pResource = source;
            from.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
            from.PlacedFootprint = {0, {DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, 256}};
            list[c.queue].p->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
        }
    }
    run(c.queue);
    EXPECT_EQ(d3d12::barrier_mismatch_count(), c.mismatch ? 1u : 0u);
    EXPECT_EQ(d3d12::tracked_state(resource), c.state_after_submission);
}

INSTANTIATE_TEST_SUITE_P(
    ResourceStates, Promotion,
    ::testing::Values(
        // Buffers promote to any state and decay after every submission.
        promotion_case{"buffer_promotes_to_uav", true, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS, 0,
                       D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_UNORDERED_ACCESS, false,
                       D3D12_RESOURCE_STATE_COMMON},
        promotion_case{"buffer_set_explicitly_decays", true, 0, 0, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE,
                       D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE, false, D3D12_RESOURCE_STATE_COMMON},
        promotion_case{"buffer_copied_into_on_a_copy_queue", true, 0, 1, D3D12_RESOURCE_STATE_COMMON, 0, false,
                       D3D12_RESOURCE_STATE_COMMON},
        // Textures promote only to shader-resource and copy states.
        promotion_case{"texture_refuses_render_target", false, 0, 0, D3D12_RESOURCE_STATE_COMMON,
                       D3D12_RESOURCE_STATE_RENDER_TARGET, true, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        promotion_case{"texture_promotes_to_shader_resource", false, 0, 0, D3D12_RESOURCE_STATE_COMMON,
                       D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, false, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        promotion_case{"simultaneous_texture_promotes_to_anything", false, D3D12_RESOURCE_FLAG_ALLOW_SIMULTANEOUS_ACCESS,
                       0, D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_RENDER_TARGET, false,
                       D3D12_RESOURCE_STATE_COMMON},
        // A copy promotes COPY_DEST, a written state: it stays on a direct
        // queue and decays on a copy queue.
        promotion_case{"texture_copied_into_on_a_direct_queue", false, 0, 0, D3D12_RESOURCE_STATE_COMMON, 0, false,
                       D3D12_RESOURCE_STATE_COPY_DEST},
        promotion_case{"texture_copied_into_on_a_copy_queue", false, 0, 1, D3D12_RESOURCE_STATE_COMMON, 0, false,
                       D3D12_RESOURCE_STATE_COMMON}),
    [](const ::testing::TestParamInfo<promotion_case>& info) { return std::string(info.param.name); });

TEST_F(ResourceStates, ReadOnlyPromotionsDecayAtTheEndOfTheSubmission) {
    ID3D12Resource* texture = make(texture_desc(1), D3D12_RESOURCE_STATE_COMMON, "read_twice");
    ID3D12Resource* readback = make(buffer_desc(8192), D3D12_RESOURCE_STATE_COPY_DEST, "readback",
                                    D3D12_HEAP_TYPE_READBACK);
    D3D12_TEXTURE_COPY_LOCATION to{};
    to.pResource = readback;
    to.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    to.PlacedFootprint = {0, {DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, 256}};
    D3D12_TEXTURE_COPY_LOCATION from{};
    from.pResource = texture;
    from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    list[direct].p->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
    run(direct);
    EXPECT_EQ(d3d12::tracked_state(texture), D3D12_RESOURCE_STATE_COMMON);

    // Promoted to COPY_SOURCE by the copy, it may be read as a shader
    // resource too before a barrier names the combined state, which is then
    // explicit and stays.
    list[direct].p->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
    barrier(direct, transition(texture, 0, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
                               D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_COPY_SOURCE));
    run(direct);
    EXPECT_EQ(d3d12::barrier_mismatch_count(), 0u);
    EXPECT_EQ(d3d12::tracked_state(texture),
              D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_COPY_SOURCE);
}

// A UAV descriptor of a buffer in a CPU heap, for clears.
class BufferClears : public ResourceStates {
protected:
    BufferClears() {
        const D3D12_DESCRIPTOR_HEAP_DESC desc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 4, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 1};
        EXPECT_EQ(device.p->CreateDescriptorHeap(&desc, IID_PPV_ARGS(heap.out())), S_OK);
        buffer = make(buffer_desc(64, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS), D3D12_RESOURCE_STATE_UNORDERED_ACCESS,
                      "cleared");
        std::memset(d3d12::resource_bytes(buffer), 0xEE, 64);
    }
    std::vector<std::uint8_t> clear(const D3D12_UNORDERED_ACCESS_VIEW_DESC& view, const UINT values[4]) {
        const D3D12_CPU_DESCRIPTOR_HANDLE cpu = heap.p->GetCPUDescriptorHandleForHeapStart();
        device.p->CreateUnorderedAccessView(buffer, nullptr, &view, cpu);
        list[direct].p->ClearUnorderedAccessViewUint({0}, cpu, buffer, values, 0, nullptr);
        run(direct);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(d3d12::resource_bytes(buffer));
        return {bytes, bytes + 64};
    }
    released<ID3D12DescriptorHeap> heap;
    ID3D12Resource* buffer = nullptr;
};

TEST_F(BufferClears, TypedAndRawViewsWriteTheirElementsWhenTheListRuns) {
    const UINT values[4] = {0x11223344, 0x55667788, 9, 10};
    D3D12_UNORDERED_ACCESS_VIEW_DESC typed{};
    typed.Format = DXGI_FORMAT_R16G16_UINT;
    typed.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    typed.Buffer.FirstElement = 2;
    typed.Buffer.NumElements = 3;
    std::vector<std::uint8_t> bytes = clear(typed, values);
    EXPECT_EQ(bytes[7], 0xEE);
    // Each 16-bit component keeps the low half of its value.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 12),
              (std::vector<std::uint8_t>{0x44, 0x33, 0x88, 0x77}));
    EXPECT_EQ(bytes[19], 0x77);
    EXPECT_EQ(bytes[20], 0xEE);

    D3D12_UNORDERED_ACCESS_VIEW_DESC raw{};
    raw.Format = DXGI_FORMAT_R32_TYPELESS;
    raw.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    raw.Buffer.NumElements = 16;
    raw.Buffer.Flags = D3D12_BUFFER_UAV_FLAG_RAW;
    const UINT zeros[4] = {};
    bytes = clear(raw, zeros);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(BufferClears, AViewReachingPastTheBufferWritesNothing) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC typed{};
    typed.Format = DXGI_FORMAT_R32_UINT;
    typed.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    typed.Buffer.FirstElement = 8;
    typed.Buffer.NumElements = 9;
    const UINT values[4] = {1, 1, 1, 1};
    const std::vector<std::uint8_t> bytes = clear(typed, values);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// A dispatch signature and an argument buffer holding (3, 1, 1) at 16.
class IndirectArguments : public ResourceStates {
protected:
    IndirectArguments() {
        D3D12_INDIRECT_ARGUMENT_DESC dispatch{};
        dispatch.Type = D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH;
        const D3D12_COMMAND_SIGNATURE_DESC desc{12, 1, &dispatch, 0};
        EXPECT_EQ(device.p->CreateCommandSignature(&desc, nullptr, IID_PPV_ARGS(signature.out())), S_OK);
    }
    ID3D12Resource* arguments(UINT state) {
        ID3D12Resource* buffer = make(buffer_desc(28), state, "arguments");
        const UINT words[3] = {3, 1, 1};
        std::memcpy(d3d12::resource_bytes(buffer) + 16, words, sizeof words);
        return buffer;
    }
    bool traced(const std::string& text) {
        const auto trace = d3d12::call_trace();
        return std::any_of(trace.begin(), trace.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    released<ID3D12CommandSignature> signature;
};

TEST_F(IndirectArguments, AreReadInTheIndirectArgumentStateAndTraced) {
    d3d12::scoped_call_trace trace;
    const auto before = d3d12::invalid_indirect_arguments();
    ID3D12Resource* buffer = arguments(D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT);
    list[direct].p->ExecuteIndirect(signature.p, 1, buffer, 16, nullptr, 0);
    run(direct);
    EXPECT_EQ(d3d12::invalid_indirect_arguments(), before);
    EXPECT_TRUE(traced("ExecuteIndirect(" + d3d12::pointer_text(buffer) + ") reads {3, 1, 1}"));
}

TEST_F(IndirectArguments, OutsideTheBufferOrInAnotherStateAreRefused) {
    d3d12::scoped_call_trace trace;
    const auto before = d3d12::invalid_indirect_arguments();
    ID3D12Resource* buffer = arguments(D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT);
    list[direct].p->ExecuteIndirect(signature.p, 1, buffer, 20, nullptr, 0);  // 20 + 12 > 28
    EXPECT_EQ(d3d12::invalid_indirect_arguments(), before + 1);
    EXPECT_TRUE(traced("invalid: arguments outside the buffer"));
    run(direct);

    ID3D12Resource* written = arguments(D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    list[direct].p->ExecuteIndirect(signature.p, 1, written, 16, nullptr, 0);
    run(direct);
    EXPECT_EQ(d3d12::invalid_indirect_arguments(), before + 2);
    EXPECT_TRUE(traced("invalid: argument buffer not in the indirect-argument state"));
    EXPECT_FALSE(traced("reads {"));
}

}  // namespace
