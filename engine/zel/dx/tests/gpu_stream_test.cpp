#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/afr_fence_set.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/gpu_stream.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

// Long enough for an allocation that does not wait to have returned.
constexpr auto still_blocked = std::chrono::milliseconds(50);

std::uint8_t* ring_bytes(const gpu_stream& stream, std::size_t node) {
    return reinterpret_cast<std::uint8_t*>(
        platform::d3d12::resource_bytes(native_ptr<ID3D12Resource>(stream.gpu_buffer().native().afr_data(node))));
}

ID3D12CommandQueue* main_queue(dx_device& device, std::int32_t node = 0) {
    return device.main_dx_command_queue().native(node);
}

TEST(GpuStream, WithoutFencesRoundsToTheAlignmentAndWrapsAtTheEnd) {
    device_fixture f(1);
    struct step {
        std::uint32_t request;
        std::uint32_t offset;
    };
    const struct {
        std::uint32_t size;
        std::uint32_t alignment;
        std::vector<step> steps;
    } cases[] = {
        // 100 takes 256, 700 takes 768 up to the end, 1 no longer fits.
        {1024, 256, {{100, 0}, {700, 256}, {1, 0}, {1, 256}}},
        {1024, 256, {{1, 0}, {257, 256}, {256, 768}, {0, 1024}, {1, 0}}},
        // A request ending exactly at the end stays; one byte more wraps.
        {100, 1, {{60, 0}, {40, 60}, {60, 0}, {41, 0}}},
        {1024, 16, {{1024, 0}, {1, 0}, {1000, 16}, {1009, 0}}},
    };
    for (const auto& c : cases) {
        gpu_stream stream(*f.device, c.size, c.alignment, nullptr);
        for (const step& s : c.steps)
            EXPECT_EQ(stream.allocate(s.request).offset, s.offset) << c.size << "/" << c.alignment << " " << s.request;
    }
}

TEST(GpuStream, ARequestLargerThanTheRingIsAClearError) {
    device_fixture f(1);
    afr_fence_set fences(*f.device);
    gpu_stream unfenced(*f.device, 1024, 256, nullptr);
    gpu_stream fenced(*f.device, 1024, 256, &fences);
    for (gpu_stream* stream : {&unfenced, &fenced}) {
        try {
            stream->allocate(1025);
            FAIL() << "no error";
        } catch (const graphics_error& e) {
            EXPECT_STREQ(e.what(), "GPU stream request of 1025 bytes (1280 after alignment) is larger than the "
                                   "stream of 1024 bytes");
        }
        // Rounding must not wrap a huge request round to a small one.
        EXPECT_THROW(stream->allocate(std::numeric_limits<std::uint32_t>::max()), graphics_error);
        EXPECT_EQ(stream->allocate(1024).offset, 0u);  // the whole ring is fine
    }
}

TEST(GpuStream, AlignmentMustBeAPowerOfTwo) {
    device_fixture f(1);
    EXPECT_THROW(gpu_stream(*f.device, 1024, 0, nullptr), graphics_error);
    EXPECT_THROW(gpu_stream(*f.device, 1024, 48, nullptr), graphics_error);
}

TEST(GpuStream, EveryNodeHasItsOwnHeadAddressesAndMemory) {
    device_fixture f(2);
    afr_state& afr = f.device->afr();
    gpu_stream stream(*f.device, 4096, 256, nullptr);
    const afr_set<std::uint64_t>& base = stream.gpu_buffer().gpu_addresses();
    ASSERT_EQ(base.size(), 2u);

    const gpu_stream_allocation first = stream.allocate(300);  // node 0
    EXPECT_EQ(first.offset, 0u);
    const gpu_stream_allocation second = stream.allocate(10);
    EXPECT_EQ(second.offset, 512u);
    ASSERT_EQ(second.gpu_addresses.size(), 2u);
    for (std::size_t node = 0; node < 2; ++node)
        EXPECT_EQ(second.gpu_addresses.afr_data(node), base.afr_data(node) + 512) << node;
    const std::uint32_t value = 0xA1B2C3D4;
    std::memcpy(second.cpu_address, &value, 4);
    EXPECT_EQ(std::memcmp(ring_bytes(stream, 0) + 512, &value, 4), 0);

    afr.advance();  // node 1 starts at its own head
    const gpu_stream_allocation other = stream.allocate(10);
    EXPECT_EQ(other.offset, 0u);
    std::memcpy(other.cpu_address, &value, 4);
    EXPECT_EQ(std::memcmp(ring_bytes(stream, 1), &value, 4), 0);
    EXPECT_NE(std::memcmp(ring_bytes(stream, 0), &value, 4), 0);  // node 0's copy untouched
    afr.advance();
    EXPECT_EQ(stream.allocate(1).offset, 768u);
}

TEST(GpuStream, ConcurrentAllocationsWithoutFencesAreDisjoint) {
    device_fixture f(1);
    constexpr int threads = 8;
    constexpr int per_thread = 200;
    gpu_stream stream(*f.device, threads * per_thread * 64, 64, nullptr);
    std::vector<std::vector<std::uint32_t>> offsets(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) offsets[t].push_back(stream.allocate(1 + (i % 64)).offset);
        });
    for (auto& w : workers) w.join();
    std::vector<std::uint32_t> all;
    for (const auto& o : offsets) all.insert(all.end(), o.begin(), o.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(threads * per_thread));
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i * 64) << i;  // every slot exactly once
}

TEST(GpuStream, FencedRegionsGrowPerFrameAndRetireWhenTheGpuFinishes) {
    device_fixture f(1);
    afr_fence_set fences(*f.device);
    for (int i = 0; i < 4; ++i) fences.signal();  // frames 1 to 4 are done
    gpu_stream stream(*f.device, 4096, 256, &fences);
    platform::d3d12::scoped_delayed_execution delayed;

    stream.allocate(10);  // frame 5
    stream.allocate(10);  // same frame: one region
    EXPECT_EQ(stream.pending_regions(0), 1u);
    fences.signal();
    stream.allocate(10);  // frame 6
    fences.signal();
    stream.allocate(10);  // frame 7
    EXPECT_EQ(stream.pending_regions(0), 3u);

    ASSERT_EQ(platform::d3d12::run_queued_work(main_queue(*f.device), 1), 1u);  // frame 5 done
    EXPECT_EQ(fences.current_fence().completed_value(), 5u);
    stream.allocate(10);  // still frame 7: retires frame 5, extends frame 7
    EXPECT_EQ(stream.pending_regions(0), 2u);
    EXPECT_EQ(stream.overflow_waits(), 0u);
}

// A fenced ring of 1024 bytes, alignment 256, on the main queue's fences.
class FencedGpuStream : public ::testing::Test {
protected:
    device_fixture f{1};
    afr_fence_set fences{*f.device};
    gpu_stream stream{*f.device, 1024, 256, &fences};
};

// Frames 1, 2 and 3 fill a ring of 1024 bytes with 512, 256 and 256 bytes;
// frame 4 asks for 768 bytes, which wraps onto frames 1 and 2. The
// allocation must not return before the GPU has finished both.
TEST_F(FencedGpuStream, WaitsForEveryFrameTheRangeReaches) {
    platform::d3d12::scoped_delayed_execution delayed;
    ID3D12CommandQueue* queue = main_queue(*f.device);

    EXPECT_EQ(stream.allocate(512).offset, 0u);
    fences.signal();
    EXPECT_EQ(stream.allocate(256).offset, 512u);
    fences.signal();
    EXPECT_EQ(stream.allocate(256).offset, 768u);
    fences.signal();

    std::atomic<std::uint64_t> completed_at_return{0};
    auto allocation = std::async(std::launch::async, [&] {
        const std::uint32_t offset = stream.allocate(768).offset;
        completed_at_return = fences.current_fence().completed_value();
        return offset;
    });
    EXPECT_EQ(allocation.wait_for(still_blocked), std::future_status::timeout);
    ASSERT_EQ(platform::d3d12::run_queued_work(queue, 1), 1u);  // frame 1 finished
    EXPECT_EQ(allocation.wait_for(still_blocked), std::future_status::timeout);
    ASSERT_EQ(platform::d3d12::run_queued_work(queue, 1), 1u);  // frame 2 finished
    EXPECT_EQ(allocation.get(), 0u);
    EXPECT_GE(completed_at_return.load(), 2u);
    EXPECT_EQ(stream.overflow_waits(), 2u);
    EXPECT_EQ(stream.pending_regions(0), 2u);  // frames 3 and 4

    platform::d3d12::run_all_queued_work();
}

TEST_F(FencedGpuStream, DoesNotWaitForFramesAlreadyFinished) {
    EXPECT_EQ(stream.allocate(1024).offset, 0u);
    fences.signal();  // runs at once outside the delayed mode
    EXPECT_EQ(stream.allocate(512).offset, 0u);
    EXPECT_EQ(stream.overflow_waits(), 0u);
}

// Waiting cannot help when the range would overwrite data of the frame
// being recorded (its fence is not even signalled yet): an error, not a hang.
TEST_F(FencedGpuStream, OverrunningTheFrameBeingRecordedIsAnErrorNotAHang) {
    platform::d3d12::scoped_delayed_execution delayed;
    EXPECT_EQ(stream.allocate(768).offset, 0u);
    EXPECT_THROW(stream.allocate(512), graphics_error);
    EXPECT_EQ(stream.allocate(256).offset, 768u);  // the failed request moved nothing
    EXPECT_EQ(stream.pending_regions(0), 1u);
}

// Random frames against a GPU that finishes them at its own pace: whenever
// an allocation returns, its bytes belong to no range of an earlier frame
// the GPU may still read, nor to another range of the same frame.
TEST(GpuStream, AFencedStreamNeverHandsOutBytesTheGpuMayStillRead) {
    device_fixture f(1);
    afr_fence_set fences(*f.device);
    constexpr std::uint32_t size = 4096;
    gpu_stream stream(*f.device, size, 16, &fences);
    platform::d3d12::scoped_delayed_execution delayed;
    ID3D12CommandQueue* queue = main_queue(*f.device);

    std::atomic<bool> stop{false};
    std::thread gpu([&] {
        std::minstd_rand pace(7);
        while (!stop) {
            if (pace() % 4 == 0) platform::d3d12::run_queued_work(queue, 1);
            std::this_thread::yield();
        }
    });

    struct handed_out {
        std::uint64_t frame;
        std::uint32_t begin;
        std::uint32_t end;
    };
    std::vector<handed_out> ranges;
    std::minstd_rand random(2024);
    for (int frame = 0; frame < 300; ++frame) {
        const std::uint64_t frame_value = fences.current_value() + 1;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t request = 1 + random() % 500;
            const gpu_stream_allocation a = stream.allocate(request);
            const std::uint64_t completed = fences.current_fence().completed_value();
            const std::uint32_t end = a.offset + (request + 15) / 16 * 16;
            ASSERT_LE(end, size);
            for (const handed_out& r : ranges) {
                const bool in_flight = r.frame > completed;
                const bool overlaps = a.offset < r.end && r.begin < end;
                ASSERT_FALSE(in_flight && overlaps) << "frame " << frame_value << " got [" << a.offset << ", " << end
                                                    << ") of frame " << r.frame << " [" << r.begin << ", " << r.end
                                                    << "), completed " << completed;
            }
            ranges.push_back({frame_value, a.offset, end});
        }
        fences.signal();
        std::erase_if(ranges, [&](const handed_out& r) {
            return r.frame <= fences.current_fence().completed_value();
        });
    }
    stop = true;
    gpu.join();
    platform::d3d12::run_all_queued_work();
    EXPECT_GT(stream.overflow_waits(), 0u);  // the GPU lagged often enough to be waited for
}

}  // namespace
