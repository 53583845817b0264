#include <gtest/gtest.h>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/write_unordered_access_views.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

texture_desc storage_texture() {
    return texture_desc(DXGI_FORMAT_R32_UINT, texture_desc::unordered_access, 4, 4, 0, 1, 1);
}

// Every entry on every node, in both ranges of the table.
TEST(WriteUnorderedAccessViews, WritesEachEntryOnEveryNodeIntoBothRanges) {
    device_fixture f(2);
    dx_device& device = *f.device;
    native_texture targets[3];
    native_texture counters[3];
    for (int i = 0; i < 3; ++i) {
        targets[i] = device.create_texture(-1, 0, 1, storage_texture(), 0, resource_clear_value{}, nullptr);
        counters[i] = device.create_texture(-1, 0, 1, storage_texture(), 0, resource_clear_value{}, nullptr);
    }
    const native_resource resources[3] = {targets[0], targets[1], targets[2]};
    const native_resource counter_set[3] = {counters[0], counters[1], counters[2]};
    unordered_view_desc views[3];
    views[0] = {DXGI_FORMAT_R32_UINT, 1, 0, 8, 16, -1, 64};  // buffer: stride 8, counter at 16, first -1
    views[1] = {DXGI_FORMAT_R32_TYPELESS, 12, 0, 0, 0, 4, 32};
    views[2] = {DXGI_FORMAT_R32_UINT, 5, 2, 0, 0, 1, 3};
    native_unordered_table table = device.allocate_unordered_target_table(5);

    const native_unordered_table returned =
        write_unordered_access_views(device.native(), 2, table, 1, 3, resources, counter_set, views);
    EXPECT_EQ(returned.table.first, table.table.first);
    EXPECT_EQ(returned.staging_cpu_handles.afr_data(1), table.staging_cpu_handles.afr_data(1));

    for (std::size_t node = 0; node < 2; ++node) {
        const std::uint64_t increment = static_cast<std::uint64_t>(table.table.increment);
        for (std::uint64_t base : {table.table.cpu_handles.afr_data(node), table.staging_cpu_handles.afr_data(node)}) {
            SCOPED_TRACE(node);
            EXPECT_FALSE(descriptor_slot(base)) << "slot 0 is not in the range written";
            EXPECT_FALSE(descriptor_slot(base + 4 * increment)) << "slot 4 is not in the range written";
            for (int e = 0; e < 3; ++e) {
                auto written = descriptor_slot(base + static_cast<std::uint64_t>(1 + e) * increment);
                ASSERT_TRUE(written) << e;
                EXPECT_EQ(written->kind, platform::d3d12::descriptor_record::unordered_access);
                EXPECT_EQ(written->resource, native_ptr<ID3D12Resource>(targets[e].afr_data(node)));
                EXPECT_EQ(written->counter, native_ptr<ID3D12Resource>(counters[e].afr_data(node)));
            }
            const auto buffer = descriptor_slot(base + increment)->uav;
            EXPECT_EQ(buffer.ViewDimension, D3D12_UAV_DIMENSION_BUFFER);
            EXPECT_EQ(buffer.Buffer.FirstElement, static_cast<UINT64>(-1));  // widened with its sign
            EXPECT_EQ(buffer.Buffer.NumElements, 64u);
            EXPECT_EQ(buffer.Buffer.StructureByteStride, 8u);
            EXPECT_EQ(buffer.Buffer.CounterOffsetInBytes, 16u);
            EXPECT_EQ(buffer.Buffer.Flags, D3D12_BUFFER_UAV_FLAG_NONE);
            const auto raw = descriptor_slot(base + 2 * increment)->uav;
            EXPECT_EQ(raw.ViewDimension, D3D12_UAV_DIMENSION_BUFFER);
            EXPECT_EQ(raw.Buffer.Flags, D3D12_BUFFER_UAV_FLAG_RAW);
            EXPECT_EQ(raw.Format, DXGI_FORMAT_R32_TYPELESS);
            const auto array = descriptor_slot(base + 3 * increment)->uav;
            EXPECT_EQ(array.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2DARRAY);
            EXPECT_EQ(array.Texture2DArray.MipSlice, 2u);
            EXPECT_EQ(array.Texture2DArray.FirstArraySlice, 1u);
            EXPECT_EQ(array.Texture2DArray.ArraySize, 3u);
        }
    }

    // Without counter resources the views have none.
    write_unordered_access_views(device.native(), 2, table, 0, 1, resources, nullptr, views);
    EXPECT_EQ(descriptor_slot(table.table.cpu_handle(1, 0))->counter, nullptr);

    device.destroy_unordered_target_table(table);
    for (int i = 0; i < 3; ++i) {
        device.destroy_texture(targets[i]);
        device.destroy_texture(counters[i]);
    }
}

TEST(WriteUnorderedAccessViews, NoNodesOrNoEntriesWriteNothing) {
    device_fixture f(2);
    dx_device& device = *f.device;
    native_texture target = device.create_texture(-1, 0, 1, storage_texture(), 0, resource_clear_value{}, nullptr);
    const native_resource resources[1] = {target};
    const unordered_view_desc views[1] = {{DXGI_FORMAT_R32_UINT, 4, 0, 0, 0, 0, 0}};
    native_unordered_table table = device.allocate_unordered_target_table(1);
    for (auto [nodes, count] : {std::pair{0, 1u}, std::pair{2, 0u}}) {
        const auto returned =
            write_unordered_access_views(device.native(), nodes, table, 0, count, resources, nullptr, views);
        EXPECT_EQ(returned.table.cpu_handles.afr_data(0), table.table.cpu_handles.afr_data(0));
        EXPECT_FALSE(descriptor_slot(table.table.cpu_handle(0, 0)));
        EXPECT_FALSE(descriptor_slot(table.staging_cpu_handles.afr_data(1)));
    }
    device.destroy_unordered_target_table(table);
    device.destroy_texture(target);
}

}  // namespace
