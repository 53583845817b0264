#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

D3D12_HEAP_PROPERTIES heap_of(D3D12_HEAP_TYPE type, UINT mask = 1) {
    return {type, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, mask, mask};
}

// A device with one direct queue, allocator and list per node, and two
// upload buffers whose bytes the tests copy between.
class QueueStandIn : public ::testing::Test {
protected:
    QueueStandIn() : machine_(two_nodes()) {
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        for (UINT node = 0; node < 2; ++node) {
            const D3D12_COMMAND_QUEUE_DESC desc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE,
                                                1u << node};
            EXPECT_EQ(device.p->CreateCommandQueue(&desc, IID_PPV_ARGS(queue[node].out())), S_OK);
        }
        EXPECT_EQ(device.p->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(allocator.out())),
                  S_OK);
        EXPECT_EQ(device.p->CreateCommandList(1, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator.p, nullptr,
                                              IID_PPV_ARGS(list.out())),
                  S_OK);
        EXPECT_EQ(device.p->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(fence.out())), S_OK);
        const D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 64, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                                       D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
        const auto heap = heap_of(D3D12_HEAP_TYPE_UPLOAD);
        for (auto* b : {&source, &destination})
            EXPECT_EQ(device.p->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                        D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                        IID_PPV_ARGS(b->out())),
                      S_OK);
        std::memset(platform::d3d12::resource_bytes(source.p), 7, 64);
    }
    ~QueueStandIn() override { platform::d3d12::set_delayed_execution(false); }

    static platform::machine_description two_nodes() {
        platform::machine_description d;
        d.adapters[0].node_count = 2;
        return d;
    }
    std::uint8_t destination_byte(std::size_t at) {
        return static_cast<std::uint8_t>(platform::d3d12::resource_bytes(destination.p)[at]);
    }
    void record_copy_and_close() {
        list.p->CopyBufferRegion(destination.p, 8, source.p, 0, 16);
        ASSERT_EQ(list.p->Close(), S_OK);
    }
    void execute(ID3D12CommandQueue* on) {
        ID3D12CommandList* lists[] = {list.p};
        on->ExecuteCommandLists(1, lists);
    }

    platform::scoped_machine machine_;
    platform::scoped_faults faults_;
    released<ID3D12Device> device;
    released<ID3D12CommandQueue> queue[2];
    released<ID3D12CommandAllocator> allocator;
    released<ID3D12GraphicsCommandList4> list;
    released<ID3D12Fence> fence;
    released<ID3D12Resource> source;
    released<ID3D12Resource> destination;
};

TEST_F(QueueStandIn, RunsCopiesAndSignalsInSubmissionOrder) {
    record_copy_and_close();
    execute(queue[0].p);
    ASSERT_EQ(queue[0].p->Signal(fence.p, 5), S_OK);
    EXPECT_EQ(destination_byte(7), 0);
    EXPECT_EQ(destination_byte(8), 7);
    EXPECT_EQ(destination_byte(23), 7);
    EXPECT_EQ(destination_byte(24), 0);
    EXPECT_EQ(fence.p->GetCompletedValue(), 5u);
}

TEST_F(QueueStandIn, DelayedWorkRunsOnlyWhenTheTestRunsIt) {
    platform::d3d12::scoped_delayed_execution delayed;
    record_copy_and_close();
    execute(queue[0].p);
    ASSERT_EQ(queue[0].p->Signal(fence.p, 1), S_OK);
    EXPECT_EQ(platform::d3d12::queued_work(queue[0].p), 2u);
    EXPECT_EQ(destination_byte(8), 0);
    // Queued work holds the allocator: resetting it now would let the
    // recording reuse memory the GPU still reads.
    EXPECT_EQ(allocator.p->Reset(), E_FAIL);

    EXPECT_EQ(platform::d3d12::run_queued_work(queue[0].p, 1), 1u);
    EXPECT_EQ(destination_byte(8), 7);
    EXPECT_EQ(fence.p->GetCompletedValue(), 0u);
    EXPECT_EQ(allocator.p->Reset(), S_OK);
    EXPECT_EQ(platform::d3d12::run_queued_work(queue[0].p), 1u);
    EXPECT_EQ(fence.p->GetCompletedValue(), 1u);
}

TEST_F(QueueStandIn, AQueueWaitHoldsLaterWorkUntilAnotherQueueSignals) {
    ASSERT_EQ(queue[1].p->Wait(fence.p, 2), S_OK);
    record_copy_and_close();
    released<ID3D12GraphicsCommandList> node1_list;
    released<ID3D12CommandAllocator> node1_allocator;
    ASSERT_EQ(device.p->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(node1_allocator.out())),
              S_OK);
    ASSERT_EQ(device.p->CreateCommandList(2, D3D12_COMMAND_LIST_TYPE_DIRECT, node1_allocator.p, nullptr,
                                          IID_PPV_ARGS(node1_list.out())),
              S_OK);
    node1_list.p->CopyBufferRegion(destination.p, 0, source.p, 0, 4);
    ASSERT_EQ(node1_list.p->Close(), S_OK);
    ID3D12CommandList* lists[] = {node1_list.p};
    queue[1].p->ExecuteCommandLists(1, lists);
    EXPECT_EQ(destination_byte(0), 0);

    ASSERT_EQ(queue[0].p->Signal(fence.p, 2), S_OK);
    EXPECT_EQ(destination_byte(0), 7);
    EXPECT_EQ(platform::d3d12::queued_work(queue[1].p), 0u);
}

TEST_F(QueueStandIn, RefusesOpenListsAndListsOfAnotherNode) {
    const auto before = platform::d3d12::statistics().invalid_submissions;
    list.p->CopyBufferRegion(destination.p, 0, source.p, 0, 4);
    execute(queue[0].p);  // still open
    ASSERT_EQ(list.p->Close(), S_OK);
    execute(queue[1].p);  // recorded for node 0
    EXPECT_EQ(platform::d3d12::statistics().invalid_submissions, before + 2);
    EXPECT_EQ(destination_byte(0), 0);
}

TEST_F(QueueStandIn, ListsResetOnlyAfterCloseAndDrawsAreCheckedAgainstTheBoundState) {
    EXPECT_EQ(list.p->Reset(allocator.p, nullptr), E_FAIL);
    const auto before = platform::d3d12::statistics();
    list.p->DrawInstanced(3, 1, 0, 0);
    list.p->Dispatch(1, 1, 1);
    const auto after = platform::d3d12::statistics();
    EXPECT_EQ(after.draws, before.draws + 1);
    EXPECT_EQ(after.dispatches, before.dispatches + 1);
    EXPECT_EQ(after.invalid_draws, before.invalid_draws + 2);
    ASSERT_EQ(list.p->Close(), S_OK);
    EXPECT_EQ(list.p->Reset(allocator.p, nullptr), S_OK);
}

TEST_F(QueueStandIn, WriteBufferImmediateWritesItsWordWhenRun) {
    const D3D12_WRITEBUFFERIMMEDIATE_PARAMETER write{destination.p->GetGPUVirtualAddress() + 12, 0xA1B2C3D4};
    list.p->WriteBufferImmediate(1, &write, nullptr);
    ASSERT_EQ(list.p->Close(), S_OK);
    execute(queue[0].p);
    std::uint32_t word = 0;
    std::memcpy(&word, platform::d3d12::resource_bytes(destination.p) + 12, 4);
    EXPECT_EQ(word, 0xA1B2C3D4u);
}

TEST_F(QueueStandIn, TextureCopiesMoveTexelsBetweenFootprintsAndSubresources) {
    D3D12_RESOURCE_DESC texture_desc{D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, 4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM,
                                     {1, 0}, D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_NONE};
    const auto default_heap = heap_of(D3D12_HEAP_TYPE_DEFAULT);
    released<ID3D12Resource> texture;
    ASSERT_EQ(device.p->CreateCommittedResource(&default_heap, D3D12_HEAP_FLAG_NONE, &texture_desc,
                                                D3D12_RESOURCE_STATE_COPY_DEST, nullptr, IID_PPV_ARGS(texture.out())),
              S_OK);
    const D3D12_RESOURCE_DESC staging_desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 4096, 1, 1, 1, DXGI_FORMAT_UNKNOWN,
                                           {1, 0}, D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
    const auto upload = heap_of(D3D12_HEAP_TYPE_UPLOAD);
    released<ID3D12Resource> staging;
    ASSERT_EQ(device.p->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &staging_desc,
                                                D3D12_RESOURCE_STATE_GENERIC_READ, nullptr, IID_PPV_ARGS(staging.out())),
              S_OK);
    // Row r of the staging footprint holds bytes of value r + 1.
    D3D12_TEXTURE_COPY_LOCATION footprint{};
    footprint.pResource = staging.p;
    footprint.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    footprint.PlacedFootprint = {0, {DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 256}};
    for (int r = 0; r < 4; ++r) std::memset(platform::d3d12::resource_bytes(staging.p) + r * 256, r + 1, 16);
    D3D12_TEXTURE_COPY_LOCATION subresource{};
    subresource.pResource = texture.p;
    subresource.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    subresource.SubresourceIndex = 0;
    list.p->CopyTextureRegion(&subresource, 0, 0, 0, &footprint, nullptr);
    // Texels 1..2 of rows 2..3 back into the footprint at (0, 0), after a
    // clear of its first row.
    D3D12_TEXTURE_COPY_LOCATION back = footprint;
    back.PlacedFootprint.Offset = 2048;
    const D3D12_BOX box{1, 2, 0, 3, 4, 1};
    list.p->CopyTextureRegion(&back, 0, 0, 0, &subresource, &box);
    ASSERT_EQ(list.p->Close(), S_OK);
    execute(queue[0].p);

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(platform::d3d12::resource_bytes(staging.p));
    EXPECT_EQ(bytes[2048], 3);        // row 2 of the texture
    EXPECT_EQ(bytes[2048 + 7], 3);    // two texels of four bytes
    EXPECT_EQ(bytes[2048 + 8], 0);    // nothing past the box
    EXPECT_EQ(bytes[2048 + 256], 4);  // row 3
}

}  // namespace

namespace {

// A render-target clear writes its texel into exactly the texels of the view
// or of its rectangles (clamped to the texture), row by row, and nothing in
// the row padding or outside the rectangles.
TEST_F(QueueStandIn, RenderTargetClearsFillTheViewOrItsRectangles) {
    constexpr UINT height = 5;
    struct clear_case {
        const char* what;
        UINT width;  // 64 RGBA8 texels fill a 256-byte row pitch exactly: rows back to back
        DXGI_FORMAT format;
        std::array<FLOAT, 4> colour;
        std::vector<D3D12_RECT> rects;
        std::vector<std::uint8_t> texel;
    };
    const std::array<FLOAT, 4> orange = {1.0f, 0.5f, 0.0f, 1.0f};
    std::vector<std::uint8_t> float_texel(16);
    std::memcpy(float_texel.data(), orange.data(), 16);
    const clear_case cases[] = {
        {"whole view, padded rows", 70, DXGI_FORMAT_R8G8B8A8_UNORM, orange, {}, {255, 128, 0, 255}},
        {"whole view, rows back to back", 64, DXGI_FORMAT_R8G8B8A8_UNORM, orange, {}, {255, 128, 0, 255}},
        {"one byte value", 64, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 1, 1, 1}, {{0, 1, 64, 4}}, {255, 255, 255, 255}},
        {"rectangles, one reaching past the edges, one empty",
         70,
         DXGI_FORMAT_R8G8B8A8_UNORM,
         orange,
         {{3, 1, 40, 3}, {60, -2, 90, 2}, {10, 4, 10, 5}},
         {255, 128, 0, 255}},
        {"sixteen-byte texels", 70, DXGI_FORMAT_R32G32B32A32_FLOAT, orange, {{1, 0, 69, 5}}, float_texel},
    };
    const auto default_heap = heap_of(D3D12_HEAP_TYPE_DEFAULT);
    const D3D12_DESCRIPTOR_HEAP_DESC heap_desc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 1};
    released<ID3D12DescriptorHeap> views;
    ASSERT_EQ(device.p->CreateDescriptorHeap(&heap_desc, IID_PPV_ARGS(views.out())), S_OK);
    const D3D12_CPU_DESCRIPTOR_HANDLE view = views.p->GetCPUDescriptorHandleForHeapStart();
    ASSERT_EQ(list.p->Close(), S_OK);  // made open; each case records its own clear
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UINT width = c.width;
        const D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, width, height, 1, 1, c.format, {1, 0},
                                       D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET};
        released<ID3D12Resource> target;
        ASSERT_EQ(device.p->CreateCommittedResource(&default_heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                    D3D12_RESOURCE_STATE_RENDER_TARGET, nullptr,
                                                    IID_PPV_ARGS(target.out())),
                  S_OK);
        D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout{};
        UINT64 total = 0;
        device.p->GetCopyableFootprints(&desc, 0, 1, 0, &layout, nullptr, nullptr, &total);
        auto* bytes = reinterpret_cast<std::uint8_t*>(platform::d3d12::resource_bytes(target.p));
        std::memset(bytes, 0xEE, total);
        device.p->CreateRenderTargetView(target.p, nullptr, view);
        ASSERT_EQ(allocator.p->Reset(), S_OK);
        ASSERT_EQ(list.p->Reset(allocator.p, nullptr), S_OK);
        list.p->ClearRenderTargetView(view, c.colour.data(), static_cast<UINT>(c.rects.size()),
                                      c.rects.empty() ? nullptr : c.rects.data());
        ASSERT_EQ(list.p->Close(), S_OK);
        execute(queue[0].p);

        const std::size_t texel_size = c.texel.size();
        auto inside = [&](UINT x, UINT y) {
            if (c.rects.empty()) return true;
            for (const auto& r : c.rects)
                if (LONG(x) >= r.left && LONG(x) < r.right && LONG(y) >= r.top && LONG(y) < r.bottom) return true;
            return false;
        };
        for (UINT y = 0; y < height; ++y) {
            const std::uint8_t* row = bytes + layout.Offset + std::size_t{y} * layout.Footprint.RowPitch;
            for (UINT x = 0; x < width; ++x)
                for (std::size_t b = 0; b < texel_size; ++b)
                    ASSERT_EQ(row[x * texel_size + b], inside(x, y) ? c.texel[b] : 0xEE) << x << ", " << y;
            for (std::size_t b = width * texel_size; b < layout.Footprint.RowPitch && y + 1 < height; ++b)
                ASSERT_EQ(row[b], 0xEE) << "padding of row " << y;
        }
    }
}

}  // namespace
