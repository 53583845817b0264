#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/buffer.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

ID3D12Resource* node_resource(const buffer& b, std::size_t node) {
    return native_ptr<ID3D12Resource>(b.native().afr_data(node));
}

TEST(GpuBuffer, CountsItsBytesUnderItsCategoryWhileItLives) {
    const struct {
        resource_memory memory;
        std::uint32_t flags;
        std::int32_t category;
    } cases[] = {{1, buffer_desc::unordered_access, 3}, {3, buffer_desc::unordered_access, 3}, {2, 0, 4},
                 {3, 0, 5}, {1, 0, 7}, {4, 0, 7}, {5, 0, 7}};
    device_fixture f(1);
    tools::device_memory_statistics& statistics = f.device->memory_statistics();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memory);
        const auto group = [&] {
            return statistics.group_of(tools::buffer_resource, c.category, static_cast<std::int32_t>(c.memory));
        };
        const auto before = group();
        {
            buffer b(*f.device, c.memory, buffer_desc{3145728, c.flags}, D3D12_RESOURCE_STATE_COMMON, nullptr);
            EXPECT_TRUE(b.counted());
            EXPECT_EQ(b.desc().size, 3145728);
            EXPECT_EQ(group().bytes, before.bytes + 3145728);
            EXPECT_EQ(group().count, before.count + 1);
        }
        EXPECT_EQ(group().bytes, before.bytes);
        EXPECT_EQ(group().count, before.count);
    }
}

TEST(GpuBuffer, UploadMemoryIsAlwaysMadeInGenericRead) {
    device_fixture f(2);
    buffer upload(*f.device, 2, buffer_desc{256, 0}, D3D12_RESOURCE_STATE_UNORDERED_ACCESS, nullptr);
    for (std::size_t node = 0; node < 2; ++node)
        EXPECT_EQ(platform::d3d12::tracked_state(node_resource(upload, node)), 2755u);
    buffer device_local(*f.device, 1, buffer_desc{256, buffer_desc::unordered_access},
                        D3D12_RESOURCE_STATE_UNORDERED_ACCESS, nullptr);
    EXPECT_EQ(platform::d3d12::tracked_state(node_resource(device_local, 1)), 8u);
}

TEST(GpuBuffer, AnInvalidMemoryKindIsRefusedAndCountsNothing) {
    device_fixture f(1);
    tools::device_memory_statistics& statistics = f.device->memory_statistics();
    for (resource_memory kind : {0u, 6u}) {
        SCOPED_TRACE(kind);
        try {
            buffer b(*f.device, kind, buffer_desc{64, 0}, D3D12_RESOURCE_STATE_COMMON, nullptr);
            ADD_FAILURE() << "made";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid resource memory type"), std::string::npos) << e.what();
        }
        EXPECT_EQ(statistics.group_of(tools::buffer_resource, 7, static_cast<std::int32_t>(kind)).count, 0u);
    }
}

TEST(GpuBuffer, ViewDescriptionsCoverTheWholeBuffer) {
    const buffer_desc b4096{4096, 5};
    const buffer_desc b12{12, 4};
    struct expected {
        std::uint32_t format;
        std::int32_t dimension;
        std::int32_t stride;
        std::int32_t count;
    };
    const struct {
        const char* name;
        unordered_view_desc view;
        expected want;
    } unordered[] = {
        {"structured", unordered_view_desc::structured_buffer(b4096, 48), {0, 1, 48, 85}},
        {"typed R32_UINT", unordered_view_desc::typed_buffer(b4096, DXGI_FORMAT_R32_UINT), {42, 1, 0, 1024}},
        {"typed R32G32B32A32_FLOAT", unordered_view_desc::typed_buffer(b4096, 2), {2, 1, 0, 256}},
        {"raw", unordered_view_desc::raw_buffer(b12), {39, 12, 0, 3}},
    };
    for (const auto& c : unordered) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view.format, c.want.format);
        EXPECT_EQ(c.view.dimension, c.want.dimension);
        EXPECT_EQ(c.view.b, c.want.stride);
        EXPECT_EQ(c.view.c, 0);  // no counter
        EXPECT_EQ(c.view.d, 0);  // first element
        EXPECT_EQ(c.view.e, c.want.count);
    }
    const struct {
        const char* name;
        resource_view_desc view;
        expected want;
    } resources[] = {
        {"structured", resource_view_desc::structured_buffer(b4096, 48), {0, 11, 48, 85}},
        {"typed R32_UINT", resource_view_desc::typed_buffer(b4096, DXGI_FORMAT_R32_UINT), {42, 11, 0, 1024}},
    };
    for (const auto& c : resources) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view.format, c.want.format);
        EXPECT_EQ(c.view.dimension, c.want.dimension);
        EXPECT_EQ(c.view.a, 0);  // first element
        EXPECT_EQ(c.view.b, c.want.count);
        EXPECT_EQ(c.view.c, c.want.stride);
    }
    // Elements without bytes would divide by zero.
    EXPECT_THROW(resource_view_desc::structured_buffer(b4096, 0), graphics_error);
    EXPECT_THROW(unordered_view_desc::typed_buffer(b4096, DXGI_FORMAT_UNKNOWN), graphics_error);
}

// The node-0 form maps the current node's copy for every node; the
// node-aware form reaches the copy of the node it names.
TEST(GpuBuffer, MapsOneNodesCopyWhenANodeIsNamed) {
    device_fixture f(2);
    buffer upload(*f.device, 2, buffer_desc{64, 0}, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr);
    const mapped_subresource node1 = upload.map_node(1, map_write, 16, 32);
    std::memcpy(node1.data.afr_data(0), "node one", 8);
    upload.unmap_node(1);
    EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(node_resource(upload, 1)) + 16, "node one", 8), 0);
    EXPECT_EQ(platform::d3d12::resource_bytes(node_resource(upload, 0))[16], std::byte{0});

    const mapped_subresource current = upload.map(map_current_node, map_write, 0, 8);
    std::memcpy(current.data.afr_data(1), "current", 7);
    upload.unmap(map_current_node);
    EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(node_resource(upload, 0)), "current", 7), 0);

    EXPECT_THROW(upload.map_node(2, map_write, 0, 8), graphics_error);
}

TEST(GpuBuffer, NamesEveryNodesCopy) {
    device_fixture f(2);
    buffer b(*f.device, 1, buffer_desc{64, 0}, D3D12_RESOURCE_STATE_COMMON, nullptr);
    b.set_name("prefix_sum_block_sums");
    EXPECT_EQ(platform::d3d12::object_name(node_resource(b, 0)), "prefix_sum_block_sums_afr0");
    EXPECT_EQ(platform::d3d12::object_name(node_resource(b, 1)), "prefix_sum_block_sums_afr1");
}

}  // namespace
