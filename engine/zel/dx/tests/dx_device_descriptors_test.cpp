#include <gtest/gtest.h>

#include <thread>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

std::optional<platform::d3d12::descriptor_record> slot(std::uint64_t handle) {
    return platform::d3d12::descriptor_at({static_cast<SIZE_T>(handle)});
}

texture_desc target_texture() {
    return texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target | texture_desc::unordered_access, 8, 8,
                        0, 1, 1);
}

TEST(DxDeviceDescriptors, TablesHoldTheSameViewsOnEveryNodesHeap) {
    device_fixture f(2);
    dx_device& device = *f.device;
    native_texture texture = device.create_texture(-1, 0, 1, target_texture(), 0, resource_clear_value{}, nullptr);
    const native_resource resources[2] = {texture, native_resource{}};
    resource_view_desc views[2]{};
    views[0].format = DXGI_FORMAT_R8G8B8A8_UNORM;
    views[0].a = 0;
    views[0].b = 1;
    views[1] = views[0];
    native_descriptor_table table = device.create_resource_table(2, resources, views);
    ASSERT_EQ(table.cpu_handles.size(), 2u);
    for (std::size_t node = 0; node < 2; ++node) {
        auto entry = slot(table.cpu_handle(node, 0));
        ASSERT_TRUE(entry) << node;
        EXPECT_EQ(entry->resource, native_ptr<ID3D12Resource>(texture.afr_data(node)));
        EXPECT_EQ(entry->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
        EXPECT_EQ(slot(table.cpu_handle(node, 1))->resource, nullptr);  // a null resource stays null
        EXPECT_EQ(table.gpu_handle(node, 1) - table.gpu_handles.afr_data(node),
                  static_cast<std::uint64_t>(table.increment));
    }
    EXPECT_THROW(device.write_resource_table_entry(table, 2, texture, views[0]), graphics_error);
    EXPECT_THROW(device.write_resource_table_entry(table, -1, texture, views[0]), graphics_error);

    const std::int32_t in_use = device.resource_heap().in_use();
    const std::int32_t next = device.resource_heap().next();
    device.destroy_resource_table(table);
    EXPECT_EQ(device.resource_heap().in_use(), in_use - 2);
    EXPECT_EQ(device.allocate_resource_table(1).first, static_cast<std::uint32_t>(next));
    device.destroy_texture(texture);
}

TEST(DxDeviceDescriptors, RunningOutOfDescriptorsIsAnErrorNotAnOverrun) {
    device_fixture f(1);
    dx_device& device = *f.device;
    const auto before = platform::d3d12::invalid_descriptor_writes();
    std::vector<sampler_desc> samplers(1000);
    native_descriptor_table big = device.create_sampler_table(1000, samplers.data());
    try {
        device.create_sampler_table(100, samplers.data());
        FAIL() << "1100 samplers from a heap of 1024";
    } catch (const graphics_error& e) {
        EXPECT_NE(std::string(e.what()).find("Descriptor heap SAMPLER is out of descriptors: 100 requested, 24 of "
                                             "1024 left."),
                  std::string::npos)
            << e.what();
    }
    // What still fits is handed out.
    native_descriptor_table rest = device.create_sampler_table(24, samplers.data());
    EXPECT_EQ(rest.first, 1000u);
    EXPECT_THROW(device.create_sampler_table(1, samplers.data()), graphics_error);
    EXPECT_EQ(platform::d3d12::invalid_descriptor_writes(), before);
    EXPECT_EQ(slot(rest.cpu_handle(0, 23))->sampler_desc.MaxAnisotropy, 16u);
    device.destroy_sampler_table(big);
    device.destroy_sampler_table(rest);
    EXPECT_EQ(device.sampler_heap().in_use(), 0);
}

TEST(DxDeviceDescriptors, EmptyTablesTakeNothing) {
    device_fixture f(1);
    dx_device& device = *f.device;
    const std::int32_t samplers = device.sampler_heap().next();
    native_descriptor_table none = device.create_sampler_table(0, nullptr);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(device.sampler_heap().next(), samplers);

    const depth_stencil_view_desc depth_view{DXGI_FORMAT_D32_FLOAT, view_texture_2d, 0, 0, 0, 0};
    const std::int32_t depth_in_use = device.depth_stencil_heap().in_use();
    const std::int32_t targets_in_use = device.render_target_heap().in_use();
    auto framebuffer = device.create_framebuffer(0, nullptr, nullptr, nullptr, &depth_view);
    EXPECT_EQ(framebuffer->render_targets.count, 0);
    EXPECT_EQ(framebuffer->depth_stencil.count, 1);
    EXPECT_EQ(slot(framebuffer->depth_stencil.cpu_handle(0, 0))->dsv.Format, DXGI_FORMAT_D32_FLOAT);
    device.destroy_framebuffer(std::move(framebuffer));
    EXPECT_EQ(device.depth_stencil_heap().in_use(), depth_in_use);
    EXPECT_EQ(device.render_target_heap().in_use(), targets_in_use);
}

TEST(DxDeviceDescriptors, FramebuffersWriteTargetsAndCopyDepthViews) {
    device_fixture f(2);
    dx_device& device = *f.device;
    native_texture texture = device.create_texture(-1, 0, 1, target_texture(), 0, resource_clear_value{}, nullptr);
    auto framebuffer = device.allocate_framebuffer(2, true);
    const render_target_view_desc view{DXGI_FORMAT_R8G8B8A8_UNORM, view_texture_2d, 0, 0, 0};
    device.write_framebuffer_target(*framebuffer, 1, texture, view);
    EXPECT_EQ(slot(framebuffer->render_targets.cpu_handle(1, 1))->resource,
              native_ptr<ID3D12Resource>(texture.afr_data(1)));
    EXPECT_FALSE(slot(framebuffer->render_targets.cpu_handle(0, 0)));
    EXPECT_THROW(device.write_framebuffer_target(*framebuffer, 2, texture, view), graphics_error);

    const depth_stencil_view_desc depth_view{DXGI_FORMAT_D24_UNORM_S8_UINT, view_texture_2d, 0, 0, 0, 0};
    native_descriptor_table depth = device.create_depth_stencil_view(native_resource{}, depth_view);
    device.copy_framebuffer_depth(*framebuffer, depth);
    for (std::size_t node = 0; node < 2; ++node)
        EXPECT_EQ(slot(framebuffer->depth_stencil.cpu_handle(node, 0))->dsv.Format, DXGI_FORMAT_D24_UNORM_S8_UINT);

    auto no_depth = device.allocate_framebuffer(1, false);
    EXPECT_THROW(device.copy_framebuffer_depth(*no_depth, depth), graphics_error);
    device.destroy_framebuffer(std::move(no_depth));
    device.destroy_framebuffer(std::move(framebuffer));
    device.destroy_texture(texture);
}

TEST(DxDeviceDescriptors, UnorderedTablesWriteTheShaderVisibleAndTheStagingRange) {
    device_fixture f(1);
    dx_device& device = *f.device;
    native_texture texture = device.create_texture(-1, 0, 1, target_texture(), 0, resource_clear_value{}, nullptr);
    native_buffer counter = device.create_buffer(1, buffer_desc{4, buffer_desc::unordered_access}, 0, nullptr);
    const native_resource resources[2] = {texture, texture};
    const native_resource counters[2] = {counter, counter};
    const unordered_view_desc views[2] = {{DXGI_FORMAT_R32_UINT, 12, 0, 4, 8, 16, 64}, {0, view_texture_2d, 1}};
    native_unordered_table table = device.create_unordered_target_table(2, resources, counters, views);
    auto visible = slot(table.table.cpu_handle(0, 0));
    auto staging = slot(table.staging_cpu_handles.afr_data(0));
    ASSERT_TRUE(visible && staging);
    EXPECT_EQ(visible->uav.Buffer.Flags, D3D12_BUFFER_UAV_FLAG_RAW);
    EXPECT_EQ(visible->uav.Buffer.FirstElement, 16u);
    EXPECT_EQ(visible->counter, native_ptr<ID3D12Resource>(counter.afr_data(0)));
    EXPECT_EQ(staging->uav.Buffer.NumElements, 64u);
    EXPECT_EQ(slot(table.staging_cpu_handles.afr_data(0) + table.table.increment)->uav.Texture2D.MipSlice, 1u);

    device.write_unordered_target_table_entry(table, 1, texture, nullptr, views[0]);
    EXPECT_EQ(slot(table.table.cpu_handle(0, 1))->counter, nullptr);
    EXPECT_THROW(device.write_unordered_target_table_entry(table, 2, texture, nullptr, views[0]), graphics_error);

    const std::int32_t staging_in_use = device.staging_resource_heap().in_use();
    device.destroy_unordered_target_table(table);
    EXPECT_EQ(device.staging_resource_heap().in_use(), staging_in_use - 2);
    device.destroy_buffer(counter);
    device.destroy_texture(texture);
}

TEST(DxDeviceDescriptors, ThreadsAllocatingAtOnceGetDisjointRanges) {
    device_fixture f(1);
    descriptor_heap& heap = f.device->resource_heap();
    std::vector<native_descriptor_table> tens(200), twenties(200);
    std::thread a([&] {
        for (auto& t : tens) t = heap.allocate(10);
    });
    std::thread b([&] {
        for (auto& t : twenties) t = heap.allocate(20);
    });
    a.join();
    b.join();
    std::vector<std::pair<std::uint32_t, std::int32_t>> ranges;
    for (const auto& t : tens) ranges.emplace_back(t.first, t.count);
    for (const auto& t : twenties) ranges.emplace_back(t.first, t.count);
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        EXPECT_EQ(ranges[i].first, ranges[i - 1].first + static_cast<std::uint32_t>(ranges[i - 1].second));
    EXPECT_EQ(heap.next(), 200 * 30);
}

}  // namespace
