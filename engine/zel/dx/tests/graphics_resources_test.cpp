#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/owned_depth_stencil_view.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

constexpr std::uint64_t mib = 1024 * 1024;

TEST(GraphicsTexture, CountsItselfUnderTheFlagItsUsageAndMemoryChoose) {
    const struct {
        std::uint32_t usage;
        resource_memory memory;
        std::int32_t depth;
        std::int32_t flag;
    } cases[] = {
        {texture_desc::render_target, 2, 0, tools::stat_rtv},  // the flags win over upload memory
        {texture_desc::depth_stencil, 1, 0, tools::stat_dsv},
        {texture_desc::unordered_access | texture_desc::shader_resource, 1, 4, tools::stat_uav},
        {0, 3, 0, tools::stat_readback},
        {texture_desc::shader_resource, 1, 4, tools::stat_texture},
        {0, 1, 0, tools::stat_copy_texture},
    };
    device_fixture f(1);
    tools::device_memory_statistics& statistics = f.device->memory_statistics();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const DXGI_FORMAT format = c.usage & texture_desc::depth_stencil ? DXGI_FORMAT_D32_FLOAT : DXGI_FORMAT_R8G8B8A8_UNORM;
        const texture_desc desc(format, c.usage, 64, 32, c.depth, 1, 1);
        const std::int32_t kind = c.depth > 0 ? tools::texture_3d_resource : tools::texture_2d_resource;
        const std::uint64_t allocation = f.device->texture_allocation_size(desc);
        {
            texture t(*f.device, c.memory, desc, D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1, 0);
            EXPECT_TRUE(t.counted());
            EXPECT_EQ(t.allocation_size(), allocation);
            EXPECT_EQ(statistics.group_of(kind, c.flag, static_cast<std::int32_t>(c.memory)).count, 1u);
            EXPECT_EQ(statistics.group_of(kind, c.flag, static_cast<std::int32_t>(c.memory)).bytes, allocation);
        }
        // The estimate is removed, not the allocation: the difference stays.
        const auto after = statistics.group_of(kind, c.flag, static_cast<std::int32_t>(c.memory));
        EXPECT_EQ(after.count, 0u);
        EXPECT_EQ(after.bytes, allocation - texture_desc::memory_size(desc));
    }
}

TEST(GraphicsTexture, InitialDataAndNamesReachEveryNode) {
    device_fixture f(2);
    std::vector<std::uint32_t> texels(16 * 8);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const subresource_data data{texels.data(), 16 * 4, 16 * 8 * 4};
    texture t(*f.device, 1, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 16, 8, 0, 1, 1),
              D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, &data);
    ASSERT_EQ(t.native().size(), 2u);
    t.set_name("albedo");
    for (std::size_t node = 0; node < 2; ++node) {
        auto* resource = native_ptr<ID3D12Resource>(t.native().afr_data(node));
        EXPECT_EQ(platform::d3d12::object_name(resource), "albedo_afr" + std::to_string(node));
        const std::byte* bytes = platform::d3d12::resource_bytes(resource);
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(std::memcmp(bytes + row * 256, texels.data() + row * 16, 16 * 4), 0) << node << " " << row;
    }
}

TEST(GraphicsTexture, PlacedTexturesAreCountedByTheirHeapOnly) {
    device_fixture f(1);
    tools::device_memory_statistics& statistics = f.device->memory_statistics();
    resource_heap_desc heap_desc;
    heap_desc.memory = 1;
    heap_desc.size = 4 * mib;
    {
        resource_heap heap(*f.device, heap_desc);
        EXPECT_EQ(statistics.group_of(tools::heap_resource, tools::stat_heap, 1).bytes, 4 * mib);
        texture t(heap, 65536, texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target, 64, 64, 0, 1, 1),
                  D3D12_RESOURCE_STATE_RENDER_TARGET);
        EXPECT_FALSE(t.counted());
        EXPECT_EQ(t.heap_offset(), 65536u);
        EXPECT_EQ(statistics.group_of(tools::texture_2d_resource, tools::stat_rtv, 1).count, 0u);
    }
    EXPECT_EQ(statistics.group_of(tools::heap_resource, tools::stat_heap, 1).bytes, 0u);
    EXPECT_EQ(statistics.group_of(tools::heap_resource, tools::stat_heap, 1).count, 0u);
}

TEST(GraphicsTexture, TilesOfAFactorLargerTargetRepeatTheSource) {
    device_fixture f(1);
    // 4-byte texels: a 64 KB tile is 128 x 128 texels.
    const texture_desc source_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 256, 256, 0, 1, 1);
    resource_heap_desc heap_desc;
    heap_desc.size = 4 * 65536;
    auto source = std::make_shared<texture>(std::make_unique<resource_heap>(*f.device, heap_desc), source_desc,
                                            D3D12_RESOURCE_STATE_COMMON);
    const texture_desc target_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 512, 512, 0, 1, 6);
    texture target(*f.device, target_desc,
                   f.device->create_reserved_texture(0, 1, target_desc, D3D12_RESOURCE_STATE_COMMON,
                                                     resource_clear_value{}));
    platform::d3d12::scoped_call_trace trace;
    target.map_tiles_from(source, 2);
    const auto lines = platform::d3d12::call_trace();
    ASSERT_EQ(lines.size(), 1u);
    // Six faces of four 2 x 2 regions each, all on heap tiles 0 to 3.
    EXPECT_NE(lines[0].find("UpdateTileMappings"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("24 regions"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("24 ranges"), std::string::npos) << lines[0];
}

TEST(GraphicsBuffer, CountsMapsAndUnmaps) {
    const struct {
        resource_memory memory;
        std::uint32_t flags;
        std::int32_t stat;
    } cases[] = {{1, buffer_desc::unordered_access, tools::stat_uav}, {2, 0, tools::stat_upload},
                 {3, 0, tools::stat_readback}, {1, 0, tools::stat_buffer}};
    device_fixture f(1);
    tools::device_memory_statistics& statistics = f.device->memory_statistics();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stat);
        // The device's own upload buffer is counted in the upload group too.
        const auto before = statistics.group_of(tools::buffer_resource, c.stat, static_cast<std::int32_t>(c.memory));
        {
            buffer b(*f.device, c.memory, buffer_desc{4096, c.flags}, D3D12_RESOURCE_STATE_COMMON, nullptr);
            EXPECT_EQ(statistics.group_of(tools::buffer_resource, c.stat, static_cast<std::int32_t>(c.memory)).bytes,
                      before.bytes + b.allocation_size());
            EXPECT_EQ(b.gpu_addresses().size(), 1u);
            EXPECT_NE(b.gpu_addresses().afr_data(0), 0u);
        }
        EXPECT_EQ(statistics.group_of(tools::buffer_resource, c.stat, static_cast<std::int32_t>(c.memory)).count,
                  before.count);
    }
    buffer upload(*f.device, 2, buffer_desc{1024, 0}, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr);
    {
        scoped_map mapped(upload, 2, 100, 16);
        std::memcpy(mapped.data(), "scoped", 6);
    }
    auto* resource = native_ptr<ID3D12Resource>(upload.native().afr_data(0));
    EXPECT_EQ(std::memcmp(platform::d3d12::resource_bytes(resource) + 100, "scoped", 6), 0);
}

TEST(AliasingHeapBuilder, OneHeapAsLargeAsTheLargestGroupWithMembersSharingBytes) {
    device_fixture f(1);
    aliasing_heap_builder builder(*f.device);
    std::vector<std::string> order;
    std::vector<std::unique_ptr<texture>> textures;
    const texture_desc desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::render_target, 256, 256, 0, 1, 1);
    const std::uint64_t sizes[] = {10 * mib, 30 * mib, 20 * mib};
    char name = 'a';
    for (std::uint64_t size : sizes) {
        aliasing_heap_group& group = builder.add_group();
        EXPECT_EQ(group.device, f.device.get());
        const std::string label(1, name++);
        group.placements.push_back({0, [&, label](resource_heap& heap, std::uint64_t offset) {
                                        order.push_back(label + " placed");
                                        textures.push_back(std::make_unique<texture>(
                                            heap, offset, desc, D3D12_RESOURCE_STATE_RENDER_TARGET));
                                    }});
        group.finishers.push_back([&, label] { order.push_back(label + " finished"); });
        group.size = size;
    }
    resource_heap_desc heap_desc;
    heap_desc.memory = 1;
    std::unique_ptr<resource_heap> heap = builder.create_heap(heap_desc);
    EXPECT_EQ(heap_desc.size, 30 * mib);
    EXPECT_EQ(heap->description().size, 30 * mib);
    EXPECT_EQ(f.device->memory_statistics().group_of(tools::heap_resource, tools::stat_heap, 1).bytes, 30 * mib);
    EXPECT_EQ(order, (std::vector<std::string>{"a placed", "a finished", "b placed", "b finished", "c placed",
                                               "c finished"}));
    // Members of different groups at the same offset alias the same bytes.
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(platform::d3d12::resource_bytes(native_ptr<ID3D12Resource>(textures[0]->native().afr_data(0))),
              platform::d3d12::resource_bytes(native_ptr<ID3D12Resource>(textures[2]->native().afr_data(0))));
    textures.clear();
}

TEST(AliasingHeapBuilder, EmptyBuildersAndFailingPlacements) {
    device_fixture f(1);
    {
        aliasing_heap_builder builder(*f.device);
        resource_heap_desc heap_desc;
        heap_desc.size = 77;
        // The device is asked for a heap of size 0, which it refuses.
        EXPECT_THROW(builder.create_heap(heap_desc), function_error);
        EXPECT_EQ(heap_desc.size, 0u);
    }
    aliasing_heap_builder builder(*f.device);
    aliasing_heap_group& first = builder.add_group();
    first.size = mib;
    aliasing_heap_group& second = builder.add_group();
    second.size = first.size;  // starts where the first ends
    second.size += 2 * mib;
    second.placements.push_back({first.size, {}});  // an entry without a target
    resource_heap_desc heap_desc;
    EXPECT_THROW(builder.create_heap(heap_desc), std::bad_function_call);
    EXPECT_EQ(heap_desc.size, 3 * mib);
    EXPECT_EQ(f.device->memory_statistics().group_of(tools::heap_resource, tools::stat_heap, 1).count, 0u);
}

TEST(OwnedDepthStencilView, KeepsItsDescriptionAndConvertsReadOnlyDepth) {
    device_fixture f(1);
    const texture_desc desc(DXGI_FORMAT_R32_TYPELESS, texture_desc::depth_stencil, 64, 64, 0, 1, 1);
    texture depth(*f.device, 1, desc, D3D12_RESOURCE_STATE_DEPTH_WRITE, resource_clear_value{}, -1, 0);
    const depth_stencil_view_desc read_only = read_only_depth_view_2d(40);
    const D3D12_DEPTH_STENCIL_VIEW_DESC native = native_depth_stencil_view_desc(read_only);
    EXPECT_EQ(native.ViewDimension, D3D12_DSV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(native.Flags, D3D12_DSV_FLAG_READ_ONLY_DEPTH);
    EXPECT_EQ(native.Texture2D.MipSlice, 0u);
    {
        owned_depth_stencil_view view(*f.device, depth.native(), &read_only);
        EXPECT_TRUE(view.has_description());
        EXPECT_EQ(view.description().format, 40u);
        EXPECT_FALSE(view.view().cpu_handles.empty());
    }
    owned_depth_stencil_view plain(*f.device, depth.native(), nullptr);
    EXPECT_FALSE(plain.has_description());
    EXPECT_EQ(plain.description().dimension, 0);
}

}  // namespace
