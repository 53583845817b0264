// The particle buffers all systems share, built on the Direct3D 12 stand-in:
// where each allocation's ranges land, what fails when a buffer is full, the
// initial contents read back from the device, the barriers, and many threads
// allocating at once.
#include "engine/zel/graphics/rendering/particle_simulation_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/tests/fake_command_list.hpp"

namespace zel::graphics::rendering {
namespace {

using dx::native_ptr;

ID3D12Resource* native_of(const buffer& b) { return native_ptr<ID3D12Resource>(b.native().afr_data(0)); }

std::uint32_t word_at(const buffer& b, std::size_t byte) {
    std::uint32_t word = 0;
    std::memcpy(&word, platform::d3d12::resource_bytes(native_of(b)) + byte, 4);
    return word;
}

// One stand-in device and one simulation buffer for a whole suite: making
// the 48 MiB data buffer is the slow part, and each test that allocates
// makes its own buffer from the shared device.
class ParticleSimulationBuffer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture = new dx::testing::device_fixture(1); }
    static void TearDownTestSuite() {
        delete fixture;
        fixture = nullptr;
    }
    ParticleSimulationBuffer() : particles(*fixture->device) {}

    static dx::testing::device_fixture* fixture;
    particle_simulation_buffer particles;
};
dx::testing::device_fixture* ParticleSimulationBuffer::fixture = nullptr;

struct expected_ranges {
    std::int32_t data_first, dead_start, alive_start, counter;
    std::int32_t next_data, next_dead, next_alive;
};

TEST_F(ParticleSimulationBuffer, AllocationsLayTheirRangesOutOneAfterAnother) {
    struct allocation_case {
        std::int32_t count, size;
        expected_ranges expected;
    };
    // In sequence on one buffer: each row starts where the one above ended.
    const allocation_case cases[] = {
        {1000, 96, {0, 0, 0, 4096, 96000, 4096, 4108}},
        // 4·1024 = 4096 bytes of dead list: one page.
        {1023, 96, {1000, 4096, 4108 / 4, 12288, 194208, 8192, 12300}},
        // 4·1025 bytes: two pages.
        {1024, 96, {2023, 8192, 12300 / 4, 20480, 292512, 16384, 20492}},
        // No particles still take a dead page and an alive page boundary.
        {0, 96, {3047, 16384, 20492 / 4, 24576, 292512, 20480, 24588}},
        // A new element size starts at the next whole element: 292512 / 100
        // rounded up.
        {10, 100, {2926, 20480, 24588 / 4, 28672, 293600, 24576, 28684}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.size));
        const particle_buffer_info info = particles.allocate(c.count, c.size);
        const expected_ranges& e = c.expected;

        EXPECT_EQ(info.data_uav.dimension, 1);
        EXPECT_EQ(info.data_uav.format, 0u);
        EXPECT_EQ(info.data_uav.b, c.size);
        EXPECT_EQ(info.data_uav.d, e.data_first);
        EXPECT_EQ(info.data_uav.e, c.count);
        EXPECT_EQ(info.data_srv.dimension, 11);
        EXPECT_EQ(info.data_srv.a, e.data_first);
        EXPECT_EQ(info.data_srv.b, c.count);
        EXPECT_EQ(info.data_srv.c, c.size);

        EXPECT_EQ(info.dead_indices_uav.b, 4);
        EXPECT_EQ(info.dead_indices_uav.c, e.dead_start);
        EXPECT_EQ(info.dead_indices_uav.d, e.dead_start / 4 + 1);
        EXPECT_EQ(info.dead_indices_uav.e, c.count);
        EXPECT_EQ(info.dead_count_uav.format, 43u);
        EXPECT_EQ(info.dead_count_uav.dimension, 1);
        EXPECT_EQ(info.dead_count_uav.d, e.dead_start / 4);
        EXPECT_EQ(info.dead_count_uav.e, 1);

        EXPECT_EQ(info.alive_indices_uav.b, 4);
        EXPECT_EQ(info.alive_indices_uav.c, e.counter);
        EXPECT_EQ(info.alive_indices_uav.d, e.alive_start);
        EXPECT_EQ(info.alive_indices_uav.e, c.count);
        EXPECT_EQ(info.alive_indices_srv.a, e.alive_start);
        EXPECT_EQ(info.alive_indices_srv.b, c.count);
        EXPECT_EQ(info.alive_indices_srv.c, 4);
        EXPECT_EQ(info.indirect_arguments_offset_in_bytes, e.counter - 4);
        EXPECT_EQ(info.alive_count_offset_in_bytes, e.counter);

        EXPECT_EQ(particles.next_data_offset_in_bytes(), e.next_data);
        EXPECT_EQ(particles.next_dead_indices_offset_in_bytes(), e.next_dead);
        EXPECT_EQ(particles.next_alive_indices_offset_in_bytes(), e.next_alive);

        EXPECT_EQ(info.data_buffer.afr_data(0), particles.data_buffer().native().afr_data(0));
        EXPECT_EQ(info.dead_indices_buffer.afr_data(0), particles.dead_indices_buffer().native().afr_data(0));
        EXPECT_EQ(info.dead_counter_buffer.afr_data(0), particles.dead_indices_buffer().native().afr_data(0));
        EXPECT_EQ(info.alive_indices_buffer.afr_data(0), particles.alive_indices_buffer().native().afr_data(0));
        EXPECT_EQ(info.alive_counter_buffer.afr_data(0), particles.alive_indices_buffer().native().afr_data(0));
    }
}

TEST(ParticleBufferInfo, AFreshInfoHoldsNothing) {
    const particle_buffer_info info;
    EXPECT_EQ(info.data_uav.dimension, 0);
    EXPECT_EQ(info.alive_indices_srv.dimension, 0);
    EXPECT_EQ(info.indirect_arguments_offset_in_bytes, -1);
    EXPECT_EQ(info.alive_count_offset_in_bytes, -1);
    EXPECT_TRUE(info.data_buffer.empty());
    EXPECT_TRUE(info.alive_counter_buffer.empty());
}

// The check a failed allocation names: the given line and expression in the
// allocator's signature.
std::string failed_check(particle_simulation_buffer& particles, std::int32_t count, std::int32_t size) {
    try {
        particles.allocate(count, size);
    } catch (const graphics_error& e) {
        return e.what();
    }
    return "no error";
}

std::string check_text(int line, const std::string& expression) {
    return "File: engine/zel/graphics/rendering/particle_simulation_buffer\nLine: " + std::to_string(line) +
           "\nFunction: struct zel::graphics::rendering::particle_buffer_info __cdecl "
           "zel::graphics::rendering::particle_simulation_buffer::allocate(int,int)\n\nExpression: " +
           expression + ": ";
}

const std::string data_check = check_text(
    136, "(info.data_uav.first_element + element_count) * data_element_size_in_bytes <= "
         "m_data_buffer->desc().byte_width");
const std::string dead_check = check_text(
    154, "(info.dead_indices_uav.first_element + element_count) * 4 <= m_dead_indices_buffer->desc().byte_width");
const std::string alive_check =
    check_text(194, "m_next_alive_indices_offset_in_bytes <= m_alive_indices_buffer->desc().byte_width");

TEST_F(ParticleSimulationBuffer, TheDataBufferHoldsExactlyItsRecordsAndFailsPastIt) {
    // 524,288 records of 96 bytes end exactly at byte 50,331,648.
    const particle_buffer_info all = particles.allocate(524288, 96);
    EXPECT_EQ(all.data_uav.e, 524288);
    EXPECT_EQ(particles.next_data_offset_in_bytes(), 50331648);
    EXPECT_EQ(failed_check(particles, 1, 96), data_check);
    // The failed allocation's space is lost; the data buffer stays full.
    EXPECT_EQ(failed_check(particles, 0, 96), data_check);
}

TEST_F(ParticleSimulationBuffer, RangesBeyondThirtyTwoBitsFailInsteadOfWrapping) {
    // 44,739,243 · 96 is 2^32 + 32: formed in 32 bits it would read 32 and
    // pass. Here it fails, and the offset does not wrap back over bytes
    // already handed out.
    particles.allocate(100, 96);
    EXPECT_EQ(failed_check(particles, 44739243, 96), data_check);
    EXPECT_EQ(particles.next_data_offset_in_bytes(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(failed_check(particles, 1, 4), data_check);
}

TEST_F(ParticleSimulationBuffer, AFullDeadOrAliveBufferFailsItsOwnCheck) {
    // 786,432 indices fit the data buffer as bytes but their dead list
    // needs one word more than the 3 MiB.
    EXPECT_EQ(failed_check(particles, 786432, 1), dead_check);

    // Every system needs its own alive page boundary: 767 of them fit.
    particle_simulation_buffer alive(*fixture->device);
    for (int i = 0; i < 767; ++i) {
        const particle_buffer_info info = alive.allocate(0, 96);
        ASSERT_EQ(info.alive_count_offset_in_bytes, 4096 * (i + 1));
    }
    EXPECT_EQ(alive.next_alive_indices_offset_in_bytes(), 767 * 4096 + 12);
    EXPECT_EQ(failed_check(alive, 0, 96), alive_check);
}

TEST_F(ParticleSimulationBuffer, CountsBelowZeroAndSizesBelowOneAreRefusedBeforeAnythingMoves) {
    for (const auto& [count, size] : {std::array{-1, 96}, std::array{10, 0}, std::array{10, -96}}) {
        SCOPED_TRACE(std::to_string(count) + " of " + std::to_string(size));
        EXPECT_THROW(particles.allocate(count, size), graphics_error);
    }
    EXPECT_EQ(particles.next_data_offset_in_bytes(), 0);
    EXPECT_EQ(particles.next_dead_indices_offset_in_bytes(), 0);
    EXPECT_EQ(particles.next_alive_indices_offset_in_bytes(), 0);
}

TEST_F(ParticleSimulationBuffer, ReadBackShowsTheDrawArgumentPatternOnlyInTheAliveBuffer) {
    const buffer& alive = particles.alive_indices_buffer();
    ASSERT_EQ(platform::d3d12::resource_byte_size(native_of(alive)), 3145728u);
    EXPECT_EQ(word_at(alive, 4092), 4u);
    EXPECT_EQ(word_at(alive, 4096), 0u);
    EXPECT_EQ(word_at(alive, 4100), 1u);
    EXPECT_EQ(word_at(alive, 4104), 0u);
    // Every other word is zero; the pattern stands at every boundary up to
    // the last page's start.
    const auto* words = reinterpret_cast<const std::uint32_t*>(platform::d3d12::resource_bytes(native_of(alive)));
    std::size_t fours = 0, ones = 0, others = 0;
    for (std::size_t w = 0; w < 3145728 / 4; ++w) {
        const bool before_boundary = (w + 1) % 1024 == 0 && w + 1 < 786432;
        const bool after_boundary = w >= 1024 && (w - 1) % 1024 == 0;
        if (before_boundary) fours += words[w] == 4;
        else if (after_boundary) ones += words[w] == 1;
        else others += words[w] != 0;
    }
    EXPECT_EQ(fours, 767u);
    EXPECT_EQ(ones, 767u);
    EXPECT_EQ(others, 0u);
    EXPECT_EQ(word_at(alive, 767 * 4096 - 4), 4u);
    EXPECT_EQ(word_at(alive, 767 * 4096 + 4), 1u);

    for (const buffer* zeroed : {&particles.data_buffer(), &particles.dead_indices_buffer()}) {
        const std::byte* bytes = platform::d3d12::resource_bytes(native_of(*zeroed));
        const auto size = platform::d3d12::resource_byte_size(native_of(*zeroed));
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](std::byte b) { return b == std::byte{0}; }));
    }
}

TEST_F(ParticleSimulationBuffer, BuffersAreNamedSizedAndViewedWhole) {
    struct named {
        const buffer* b;
        const char* name;
        std::int32_t size;
        std::uint32_t flags;
    };
    for (const auto& n : {named{&particles.data_buffer(), "particle_data_buffer_afr0", 50331648, 5},
                          named{&particles.dead_indices_buffer(), "particle_dead_indices_buffer_afr0", 3145728, 4},
                          named{&particles.alive_indices_buffer(), "particle_alive_indices_buffer_afr0", 3145728, 5}}) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(platform::d3d12::object_name(native_of(*n.b)), n.name);
        EXPECT_EQ(n.b->desc().size, n.size);
        EXPECT_EQ(n.b->desc().usage_flags, n.flags);
        EXPECT_EQ(n.b->memory(), 1u);
    }
    const unordered_target_table& table = particles.uav_table();
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.resource(0).afr_data(0), particles.alive_indices_buffer().native().afr_data(0));
    EXPECT_EQ(table.resource(1).afr_data(0), particles.dead_indices_buffer().native().afr_data(0));
}

TEST_F(ParticleSimulationBuffer, BarrierHelpersRecordOneCallEach) {
    testing::fake_command_list list;
    particles.add_uav_barriers(list);
    particles.transition_alive_indices_to_uav(list);
    ASSERT_EQ(list.barrier_calls.size(), 2u);
    ASSERT_EQ(list.barrier_calls[0].size(), 2u);
    EXPECT_EQ(list.barrier_calls[0][0].kind, 2);
    EXPECT_EQ(list.barrier_calls[0][0].resource.afr_data(0), particles.data_buffer().native().afr_data(0));
    EXPECT_EQ(list.barrier_calls[0][1].kind, 2);
    EXPECT_EQ(list.barrier_calls[0][1].resource.afr_data(0), particles.dead_indices_buffer().native().afr_data(0));
    EXPECT_EQ(list.barrier_calls[0][1].subresource, 0xFFFFFFFFu);
    ASSERT_EQ(list.barrier_calls[1].size(), 1u);
    const resource_barrier& back = list.barrier_calls[1][0];
    EXPECT_EQ(back.kind, 0);
    EXPECT_EQ(back.resource.afr_data(0), particles.alive_indices_buffer().native().afr_data(0));
    EXPECT_EQ(back.subresource, 0xFFFFFFFFu);
    EXPECT_EQ(back.state_before, 576u);
    EXPECT_EQ(back.state_after, 8u);
}

TEST_F(ParticleSimulationBuffer, TheStateSourceRerecordsItsOneListEveryFrame) {
    const std::string expected = "2, transition " + platform::d3d12::pointer_text(native_of(particles.data_buffer())) +
                                 " 4294967295 8->64, transition " +
                                 platform::d3d12::pointer_text(native_of(particles.alive_indices_buffer())) +
                                 " 4294967295 8->576";
    command_list* first = nullptr;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        platform::d3d12::scoped_call_trace trace;
        command_list* list = particles.particle_uav_to_indirect_argument_state_source().data();
        ASSERT_NE(list, nullptr);
        if (frame == 0) first = list;
        EXPECT_EQ(list, first);
        std::vector<std::string> barriers;
        for (const auto& line : platform::d3d12::call_trace())
            if (line.find("ResourceBarrier") != std::string::npos) barriers.push_back(line);
        ASSERT_EQ(barriers.size(), 1u);
        EXPECT_NE(barriers[0].find(expected), std::string::npos) << barriers[0];
    }
}

// Sixteen threads allocating at once receive disjoint ranges in all three
// buffers. Also run under ThreadSanitizer.
TEST(ParticleSimulationBufferThreads, ConcurrentAllocationsReceiveDisjointRanges) {
    dx::testing::device_fixture f(1);
    particle_simulation_buffer particles(*f.device);
    constexpr int threads = 16;
    constexpr int per_thread = 40;
    struct taken {
        std::int64_t data_begin, data_end, dead_begin, dead_end, alive_begin, alive_end;
    };
    std::vector<std::vector<taken>> results(threads);
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < per_thread; ++i) {
                const std::int32_t n = 1 + (t * 37 + i * 11) % 700;
                const std::int32_t s = i % 3 == 0 ? 96 : 64;
                const particle_buffer_info info = particles.allocate(n, s);
                const std::int64_t data_begin = static_cast<std::int64_t>(info.data_uav.d) * s;
                const std::int64_t dead_begin = info.dead_indices_uav.c;
                const std::int64_t alive_begin = static_cast<std::int64_t>(info.alive_indices_uav.d) * 4;
                results[static_cast<std::size_t>(t)].push_back(
                    {data_begin, data_begin + static_cast<std::int64_t>(n) * s, dead_begin,
                     dead_begin + 4 * (static_cast<std::int64_t>(n) + 1), alive_begin,
                     static_cast<std::int64_t>(info.alive_count_offset_in_bytes) + 12});
            }
        });
    for (auto& w : workers) w.join();

    std::vector<taken> all;
    for (const auto& r : results) all.insert(all.end(), r.begin(), r.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(threads * per_thread));
    auto disjoint = [&](auto begin_of, auto end_of, std::int64_t limit) {
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
        for (const auto& a : all) ranges.emplace_back(begin_of(a), end_of(a));
        std::sort(ranges.begin(), ranges.end());
        for (std::size_t i = 1; i < ranges.size(); ++i)
            if (ranges[i].first < ranges[i - 1].second) return false;
        return ranges.back().second <= limit;
    };
    EXPECT_TRUE(disjoint([](const taken& a) { return a.data_begin; }, [](const taken& a) { return a.data_end; },
                         particle_simulation_buffer::data_buffer_bytes));
    EXPECT_TRUE(disjoint([](const taken& a) { return a.dead_begin; }, [](const taken& a) { return a.dead_end; },
                         particle_simulation_buffer::dead_indices_buffer_bytes));
    EXPECT_TRUE(disjoint([](const taken& a) { return a.alive_begin; }, [](const taken& a) { return a.alive_end; },
                         particle_simulation_buffer::alive_indices_buffer_bytes));
    for (const auto& a : all) EXPECT_EQ(a.dead_begin % 4096, 0);
}

// 768 systems race for the 767 alive page boundaries: exactly one fails.
// Each allocation is judged by its own end, so a valid one never fails for
// having seen the overflowing one's advance.
TEST(ParticleSimulationBufferThreads, ExactlyTheAllocationPastTheLastBoundaryFails) {
    dx::testing::device_fixture f(1);
    particle_simulation_buffer particles(*f.device);
    constexpr int threads = 16;
    std::atomic<int> succeeded{0}, failed{0};
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < 48; ++i) {
                try {
                    particles.allocate(0, 96);
                    ++succeeded;
                } catch (const graphics_error&) {
                    ++failed;
                }
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(succeeded.load(), 767);
    EXPECT_EQ(failed.load(), 1);
}

}  // namespace
}  // namespace zel::graphics::rendering
