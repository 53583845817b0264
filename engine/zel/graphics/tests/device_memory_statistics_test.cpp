#include <gtest/gtest.h>

#include "engine/zel/graphics/device_memory_statistics.hpp"
#include "engine/zel/graphics/texture_desc.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics::tools;
using zel::graphics::texture_desc;

constexpr std::uint64_t mib = 1024 * 1024;

TEST(DeviceMemoryStatistics, PeaksOutliveRemovalsAndBalancedPairsRestoreTheCounts) {
    device_memory_statistics stats(nullptr, nullptr);
    stats.add(buffer_resource, 3 * mib, stat_buffer, 1);
    stats.add(buffer_resource, 1 * mib, stat_buffer, 1);
    stats.remove(buffer_resource, 3 * mib, stat_buffer, 1);
    auto g = stats.group_of(buffer_resource, stat_buffer, 1);
    EXPECT_EQ(g.bytes, 1 * mib);
    EXPECT_EQ(g.peak_bytes, 4 * mib);
    EXPECT_EQ(g.count, 1u);
    EXPECT_EQ(g.peak_count, 2u);
    EXPECT_EQ(stats.summary(), "Memory (4.0 MB): buffer: 4.0 MB\n");

    // The same buffer added and removed leaves the current counts as they were.
    stats.add(buffer_resource, 5 * mib, stat_buffer, 1);
    stats.remove(buffer_resource, 5 * mib, stat_buffer, 1);
    g = stats.group_of(buffer_resource, stat_buffer, 1);
    EXPECT_EQ(g.bytes, 1 * mib);
    EXPECT_EQ(g.count, 1u);
    EXPECT_EQ(g.peak_bytes, 6 * mib);
}

TEST(DeviceMemoryStatistics, SummaryAddsPeaksPerStatFlagAndSkipsEmptyOnes) {
    device_memory_statistics stats(nullptr, nullptr);
    stats.add(heap_resource, 64 * mib, stat_heap, 1);
    stats.add(buffer_resource, mib + mib / 2, stat_buffer, 2);
    // A remove that was never added makes a group with peak 0.
    stats.remove(texture_2d_resource, mib, stat_rtv, 1);
    stats.add(texture_2d_resource, mib, 42, 1);  // outside the nine flags: not summarised
    EXPECT_EQ(stats.summary(), "Memory (65.5 MB): heap: 64.0 MB, buffer: 1.5 MB\n");
}

TEST(DeviceMemoryStatistics, ReportListsGroupsByStatFlagWithoutAnAdapter) {
    device_memory_statistics stats(nullptr, nullptr);
    stats.add(texture_2d_resource, 2 * mib, stat_rtv, 1);
    stats.add(heap_resource, 8 * mib, stat_heap, 4);
    stats.remove(buffer_resource, mib, stat_buffer, 6);
    EXPECT_EQ(stats.report(),
              "Peak memory usage:\nTotal: 10.0 MB\n"
              "heap, unknown_resource, immutable_memory: 8.0 MB\n"
              "RTV, texture_2d_resource, default_memory: 2.0 MB\n"
              "buffer, buffer_resource, unknown_memory: 0.0 MB\n"
              "DirectX Memory Queries:\n      Local      : unavailable\n      NonLocal: unavailable");
}

TEST(DeviceMemoryStatistics, ReportQueriesTheAdaptersBudgets) {
    platform::machine_description machine;
    machine.adapters[0].dedicated_video_memory = 2048 * mib;
    machine.adapters[0].shared_system_memory = 512 * mib;
    platform::scoped_machine scope(machine);
    IDXGIFactory4* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
    IDXGIAdapter1* adapter1 = nullptr;
    ASSERT_EQ(factory->EnumAdapters1(0, &adapter1), S_OK);
    IDXGIAdapter3* adapter = nullptr;
    ASSERT_EQ(adapter1->QueryInterface(IID_PPV_ARGS(&adapter)), S_OK);
    adapter1->Release();
    factory->Release();
    {
        device_memory_statistics stats(nullptr, adapter);
        adapter->Release();  // the statistics hold their own reference
        const std::string report = stats.report();
        EXPECT_NE(report.find("\n      Local      : Budget: 2048 Mb, Current usage: 0 Mb, Reserved 0 Mb, "
                              "Available to reserve 1024 Mb\n      NonLocal: Budget: 512 Mb"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.back(), '\n');
    }
}

TEST(DeviceMemoryStatistics, TexturesAreCountedUnderTheirFirstMatchingUse) {
    struct texture_case {
        std::uint32_t flags;
        std::int32_t memory;
        std::int32_t expected;
    };
    const std::uint32_t srv = texture_desc::shader_resource, rt = texture_desc::render_target,
                        ds = texture_desc::depth_stencil, uav = texture_desc::unordered_access;
    for (const texture_case& c :
         {texture_case{rt | srv, 1, stat_rtv}, texture_case{ds | uav, 1, stat_dsv}, texture_case{uav | srv, 2, stat_uav},
          texture_case{srv, 2, stat_upload}, texture_case{0, 3, stat_readback}, texture_case{srv, 1, stat_texture},
          texture_case{0, 1, stat_copy_texture}}) {
        device_memory_statistics stats(nullptr, nullptr);
        add_texture_memory(stats, texture_2d_resource, mib, c.flags, c.memory);
        EXPECT_EQ(stats.group_of(texture_2d_resource, c.expected, c.memory).peak_bytes, mib)
            << c.flags << " in " << c.memory;
    }
    EXPECT_EQ(memory_stat_flag_name(9), "unknown_memory_stat_flag");
    EXPECT_EQ(resource_kind_name(0), "unknown_resource");
    EXPECT_EQ(memory_kind_name(5), "unknown_memory");
}

}  // namespace
