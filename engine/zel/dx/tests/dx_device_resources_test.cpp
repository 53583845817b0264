#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "platform/win32/win32.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

ID3D12Resource* resource_at(const native_resource& set, std::size_t node) {
    return native_ptr<ID3D12Resource>(set.afr_data(node));
}

ULONG references(ID3D12Resource* resource) {
    resource->AddRef();
    return resource->Release();
}

texture_desc small_texture() { return texture_desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 4, 4, 0, 1, 1); }

TEST(DxDeviceResources, CommittedBuffersTakeInitialDataByTheirHeap) {
    device_fixture f(1);
    dx_device& device = *f.device;
    const char text[] = "initial bytes";
    const subresource_data data{text, 0, 0};
    native_buffer upload = device.create_buffer(2, buffer_desc{sizeof text, 0}, D3D12_RESOURCE_STATE_COMMON, &data);
    mapped_subresource mapped = device.map(upload, 0, map_current_node, 0, 0, 0, sizeof text);
    EXPECT_STREQ(static_cast<const char*>(mapped.data.afr_data(0)), "initial bytes");
    device.unmap(upload, 0, map_current_node);

    // Device memory goes through the node's upload buffer, in the asked state.
    auto recorder = std::make_unique<recording_upload_buffer>();
    recording_upload_buffer* uploads = recorder.get();
    device.set_upload_buffer(0, std::move(recorder));
    native_buffer local = device.create_buffer(1, buffer_desc{16, 0}, D3D12_RESOURCE_STATE_COPY_DEST, &data);
    EXPECT_EQ(uploads->uploads, 1);
    EXPECT_EQ(uploads->last_destination, resource_at(local, 0));
    EXPECT_EQ(uploads->last_state, D3D12_RESOURCE_STATE_COPY_DEST);

    device.release_upload_buffers();
    const std::size_t live = platform::d3d12::live_resource_count();
    try {
        device.create_buffer(1, buffer_desc{16, 0}, D3D12_RESOURCE_STATE_COMMON, &data);
        FAIL() << "upload after release accepted";
    } catch (const dx_error& e) {
        EXPECT_NE(std::string(e.what()).find("DX upload buffer used after it has been released."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Expression: m_upload_buffer[i]"), std::string::npos);
    }
    EXPECT_EQ(platform::d3d12::live_resource_count(), live);
    // Upload memory never needs the upload buffer.
    native_buffer again = device.create_buffer(2, buffer_desc{sizeof text, 0}, 0, &data);
    device.destroy_buffer(again);
    EXPECT_TRUE(again.empty());
    device.destroy_buffer(upload);
    device.destroy_buffer(local);
}

TEST(DxDeviceResources, MappingTheCurrentNodeGivesEveryNodeItsAddress) {
    device_fixture f(2);
    dx_device& device = *f.device;
    native_buffer buffer = device.create_buffer(3, buffer_desc{256, 0}, D3D12_RESOURCE_STATE_COPY_DEST, nullptr);
    ASSERT_EQ(buffer.size(), 2u);
    const mapped_subresource current = device.map(buffer, 0, map_current_node, 0, 0, 16, 32);
    EXPECT_EQ(current.data.afr_data(0), current.data.afr_data(1));
    EXPECT_EQ(current.row_pitch, 0);
    const mapped_subresource every = device.map(buffer, 0, map_every_node, 0, 0, 16, 32);
    EXPECT_NE(every.data.afr_data(0), every.data.afr_data(1));
    EXPECT_EQ(every.data.afr_data(0), current.data.afr_data(0));

    const auto addresses = device.buffer_gpu_addresses(buffer);
    EXPECT_EQ(platform::d3d12::resolve_gpu_address(addresses.afr_data(1) + 8).resource, resource_at(buffer, 1));
    EXPECT_EQ(platform::d3d12::creation_node_mask(resource_at(buffer, 1)), 2u);
    device.destroy_buffer(buffer);
}

TEST(DxDeviceResources, SingleNodeTexturesAreSharedWithTheirVisibleNodes) {
    device_fixture f(2);
    dx_device& device = *f.device;
    const std::size_t live = platform::d3d12::live_resource_count();
    native_texture shared = device.create_texture(1, 3, 1, small_texture(), 0, resource_clear_value{}, nullptr);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared.afr_data(0), shared.afr_data(1));
    EXPECT_EQ(references(resource_at(shared, 1)), 2u);
    EXPECT_EQ(platform::d3d12::creation_node_mask(resource_at(shared, 0)), 2u);
    device.destroy_texture(shared);
    EXPECT_EQ(platform::d3d12::live_resource_count(), live);

    native_texture own = device.create_texture(0, 0, 1, small_texture(), 0, resource_clear_value{}, nullptr);
    EXPECT_NE(own.afr_data(0), nullptr);
    EXPECT_EQ(own.afr_data(1), nullptr);
    native_texture every = device.create_texture(-1, 0, 1, small_texture(), 0, resource_clear_value{}, nullptr);
    EXPECT_NE(every.afr_data(0), every.afr_data(1));
    native_texture reserved = device.create_reserved_texture(0, 3, small_texture(), 0, resource_clear_value{});
    EXPECT_EQ(reserved.afr_data(0), reserved.afr_data(1));
    EXPECT_THROW(device.create_texture(2, 0, 1, small_texture(), 0, resource_clear_value{}, nullptr), graphics_error);
    for (native_texture* t : {&own, &every, &reserved}) device.destroy_texture(*t);
    EXPECT_EQ(platform::d3d12::live_resource_count(), live);
}

TEST(DxDeviceResources, AFullChainTakesInitialDataForEverySubresource) {
    // 16 x 16 RGBA with mip_levels 0 (the full chain: 5 mips) in 2 slices;
    // subresource i is filled with 0xA0 + i.
    device_fixture f(1, false);
    dx_device& device = *f.device;
    const texture_desc desc(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 16, 16, 0, 0, 2);
    std::vector<std::vector<std::uint8_t>> parts;
    std::vector<subresource_data> data;
    for (std::uint32_t slice = 0; slice < 2; ++slice)
        for (std::uint32_t mip = 0; mip < 5; ++mip) {
            const std::uint32_t side = 16u >> mip;
            parts.emplace_back(std::size_t{side} * side * 4, static_cast<std::uint8_t>(0xA0 + parts.size()));
            data.push_back({parts.back().data(), std::int32_t(side * 4), std::int32_t(side * side * 4)});
        }
    native_resource_heap local_heap = device.create_resource_heap(resource_heap_desc{1, 1 << 20, 0, 0, true});
    native_resource_heap upload_heap = device.create_resource_heap(resource_heap_desc{2, 1 << 20, 0, 0, true});
    struct path_case {
        const char* name;
        std::function<native_texture()> make;
    };
    const path_case cases[] = {
        {"committed in device memory",
         [&] { return device.create_texture(0, 0, 1, desc, D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, data.data()); }},
        {"committed in upload memory",
         [&] { return device.create_texture(0, 0, 2, desc, D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, data.data()); }},
        {"placed in device memory",
         [&] { return device.create_texture(local_heap, 0, desc, D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, data.data()); }},
        {"placed in upload memory",
         [&] { return device.create_texture(upload_heap, 0, desc, D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, data.data()); }},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.name);
        native_texture texture = c.make();
        ID3D12Resource* resource = resource_at(texture, 0);
        const D3D12_RESOURCE_DESC made = resource->GetDesc();
        ASSERT_EQ(made.MipLevels, 5u);
        D3D12_PLACED_SUBRESOURCE_FOOTPRINT layouts[10]{};
        UINT rows[10]{};
        UINT64 row_sizes[10]{};
        device.native()->GetCopyableFootprints(&made, 0, 10, 0, layouts, rows, row_sizes, nullptr);
        const std::byte* bytes = platform::d3d12::resource_bytes(resource);
        ASSERT_NE(bytes, nullptr);
        for (std::size_t i = 0; i < 10; ++i)
            for (UINT row = 0; row < rows[i]; ++row) {
                const std::byte* at = bytes + layouts[i].Offset + UINT64{row} * layouts[i].Footprint.RowPitch;
                const std::vector<std::uint8_t> read(reinterpret_cast<const std::uint8_t*>(at),
                                                     reinterpret_cast<const std::uint8_t*>(at) + row_sizes[i]);
                ASSERT_EQ(read, std::vector<std::uint8_t>(row_sizes[i], std::uint8_t(0xA0 + i)))
                    << "subresource " << i << " row " << row;
            }
        device.destroy_texture(texture);
    }
    device.destroy_resource_heap(local_heap);
    device.destroy_resource_heap(upload_heap);
}

TEST(DxDeviceResources, PlacedResourcesShareTheirHeapsBytes) {
    device_fixture f(1);
    dx_device& device = *f.device;
    native_resource_heap heap = device.create_resource_heap(resource_heap_desc{2, 1 << 20, 0, 0, false});
    // Initial data covers the whole 64-byte buffer.
    char text[64] = "placed";
    const subresource_data data{text, 0, 0};
    native_buffer a = device.create_buffer(heap, 0, buffer_desc{64, 0}, D3D12_RESOURCE_STATE_GENERIC_READ, &data);
    native_buffer b = device.create_buffer(heap, 0, buffer_desc{64, 0}, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr);
    const mapped_subresource mapped = device.map(b, 0, map_current_node, 0, 0, 0, 64);
    EXPECT_STREQ(static_cast<const char*>(mapped.data.afr_data(0)), "placed");
    device.unmap(b, 0, map_current_node);
    device.destroy_buffer(a);
    device.destroy_buffer(b);
    device.destroy_resource_heap(heap);
}

TEST(DxDeviceResources, WithoutExplicitHeapsPlacedResourcesBecomeCommittedOnes) {
    device_fixture f(1, false);
    dx_device& device = *f.device;
    platform::d3d12::scoped_call_trace trace;
    native_resource_heap heap = device.create_resource_heap(resource_heap_desc{3, 1 << 20, 0, 0, false});
    native_buffer buffer = device.create_buffer(heap, 0, buffer_desc{64, 0}, D3D12_RESOURCE_STATE_COPY_DEST, nullptr);
    ASSERT_EQ(platform::d3d12::call_trace().size(), 1u);
    EXPECT_EQ(platform::d3d12::call_trace()[0].rfind("ID3D12Device::CreateCommittedResource(type 3,", 0), 0u);
    texture_desc tiled = small_texture();
    tiled.tiled_layout = true;
    EXPECT_THROW(device.create_texture(heap, 0, tiled, 0, resource_clear_value{}, nullptr), dx_error);
    device.destroy_resource_heap(heap);  // nothing to release
    device.destroy_buffer(buffer);

    // A heap made anyway is a real heap and is released.
    native_resource_heap real = device.create_resource_heap(resource_heap_desc{1, 1 << 20, 0, 0, true});
    ID3D12Heap* native = native_ptr<ID3D12Heap>(real.afr_data(0));
    native->AddRef();
    device.destroy_resource_heap(real);
    EXPECT_EQ(native->Release(), 0u);
}

TEST(DxDeviceResources, InvalidMemoryKindsAreRefused) {
    device_fixture f(1);
    for (resource_memory memory : {0u, 6u}) {
        try {
            f.device->create_buffer(memory, buffer_desc{16, 0}, 0, nullptr);
            FAIL() << memory;
        } catch (const dx_error& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid resource memory type"), std::string::npos);
        }
    }
}

TEST(DxDeviceResources, AFailureOnALaterNodeReleasesWhatEarlierNodesMade) {
    device_fixture f(2);
    dx_device& device = *f.device;
    struct creation {
        const char* fault;
        std::function<void()> make;
        const char* text;
    };
    native_resource_heap heap = device.create_resource_heap(resource_heap_desc{1, 1 << 20, 0, 0, false});
    const std::vector<creation> creations = {
        {"ID3D12Device::CreateCommittedResource",
         [&] { device.create_buffer(1, buffer_desc{64, 0}, 0, nullptr); },
         "ID3D12Device::CreateCommittedResource (Buffer)"},
        {"ID3D12Device::CreateCommittedResource",
         [&] { device.create_texture(-1, 0, 1, small_texture(), 0, resource_clear_value{}, nullptr); },
         "clear_value.Format == DXGI_FORMAT_UNKNOWN ? nullptr : &clear_value"},
        {"ID3D12Device::CreatePlacedResource",
         [&] { device.create_buffer(heap, 0, buffer_desc{64, 0}, 0, nullptr); },
         "ID3D12Device::CreatePlacedResource (Buffer)"},
        {"ID3D12Device::CreatePlacedResource",
         [&] { device.create_texture(heap, 0, small_texture(), 0, resource_clear_value{}, nullptr); },
         "clear_value.format == DXGI_FORMAT_UNKNOWN ? nullptr : &native_value"},
        {"ID3D12Device::CreateReservedResource",
         [&] { device.create_reserved_texture(-1, 0, small_texture(), 0, resource_clear_value{}); },
         "ID3D12Device::CreateReservedResource"},
        {"ID3D12Resource::Map",
         [&] {
             native_buffer b = device.create_buffer(2, buffer_desc{64, 0}, 0, nullptr);
             try {
                 device.map(b, 0, map_every_node, 0, 0, 0, 64);
             } catch (...) {
                 device.destroy_buffer(b);
                 throw;
             }
         },
         "native_ptr<ID3D12Resource>(resource.afr_data(i))->Map( subresource, &range, &data)"},
    };
    for (const creation& c : creations) {
        platform::scoped_faults faults;
        platform::inject_fault(c.fault, E_OUTOFMEMORY, 1, 1);
        const std::size_t live = platform::d3d12::live_resource_count();
        try {
            c.make();
            FAIL() << c.text;
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_OUTOFMEMORY);
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_EQ(platform::d3d12::live_resource_count(), live) << c.text;
    }
    device.destroy_resource_heap(heap);

    platform::scoped_faults faults;
    platform::inject_fault("ID3D12Device::CreateQueryHeap", E_OUTOFMEMORY, 1, 1);
    EXPECT_THROW(device.create_query_heap(query_heap_desc{1, 4}), function_error);
}

TEST(DxDeviceResources, QueryHeapsSignaturesAndNamesCoverEveryNode) {
    device_fixture f(2);
    dx_device& device = *f.device;
    native_query_heap queries = device.create_query_heap(query_heap_desc{D3D12_QUERY_HEAP_TYPE_TIMESTAMP, 64});
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(platform::d3d12::description_of(native_ptr<ID3D12QueryHeap>(queries.afr_data(1))).NodeMask, 2u);
    device.set_resource_name(queries, "gpu_timer");
    EXPECT_EQ(platform::d3d12::object_name(native_ptr<ID3D12QueryHeap>(queries.afr_data(0))), "gpu_timer_afr0");
    EXPECT_EQ(platform::d3d12::object_name(native_ptr<ID3D12QueryHeap>(queries.afr_data(1))), "gpu_timer_afr1");
    device.set_native_set_name(queries, 3, "timer");
    EXPECT_EQ(platform::d3d12::object_name(native_ptr<ID3D12QueryHeap>(queries.afr_data(1))), "tim");
    device.destroy_query_heap(queries);

    root_signature_description rs(1);
    rs.set_constants(0, 4, 0, 0);
    rs.flags = 1 | root_signature_description::raytracing_flag;
    native_root_signature root = device.create_root_signature(rs);
    const auto decoded = platform::d3d12::decode(native_ptr<ID3D12RootSignature>(root));
    EXPECT_EQ(decoded.flags, 1u);
    EXPECT_EQ(decoded.node_mask, 3u);
    ASSERT_EQ(decoded.parameters.size(), 1u);
    EXPECT_EQ(decoded.parameters[0].value_count, 4u);

    command_signature_desc indirect{16, {indirect_argument{D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT, 0, 0, 1, 2, 0}}};
    native_command_signature signature = device.create_command_signature(indirect, &root);
    const auto native = platform::d3d12::description_of(native_ptr<ID3D12CommandSignature>(signature));
    EXPECT_EQ(native.NodeMask, 3u);
    EXPECT_EQ(native.pArgumentDescs[0].Constant.Num32BitValuesToSet, 2u);
    device.destroy_command_signature(signature);
    indirect.arguments.resize(5);
    EXPECT_THROW(device.create_command_signature(indirect, nullptr), dx_error);
    device.destroy_root_signature(root);
}

TEST(DxDeviceResources, AFailedRootSignatureReportsTheSerializerText) {
    device_fixture f(1);
    platform::win32::debug_output().clear();
    root_signature_description rs(1);
    rs.set_constants(0, 65, 0, 0);  // more than a root signature holds
    try {
        f.device->create_root_signature(rs);
        FAIL() << "oversized root signature accepted";
    } catch (const function_error& e) {
        EXPECT_EQ(e.result(), E_INVALIDARG);
    }
    EXPECT_NE(platform::win32::debug_output().find("at most 64"), std::string::npos);
}

TEST(DxDeviceResources, SizesTilingTimestampsAndStates) {
    device_fixture f(1);
    dx_device& device = *f.device;
    EXPECT_EQ(device.buffer_allocation_size(buffer_desc{1000, 0}), 1000u);
    EXPECT_EQ(device.texture_allocation_size(small_texture()), 65536u);
    texture_desc big(DXGI_FORMAT_R8G8B8A8_UNORM, texture_desc::shader_resource, 512, 256, 0, 1, 1);
    big.tiled_layout = true;
    native_texture reserved = device.create_reserved_texture(-1, 0, big, 0, resource_clear_value{});
    std::uint32_t total = 0;
    subresource_tiling tiling{};
    device.get_resource_tiling(reserved, 1, &total, &tiling);
    EXPECT_EQ(total, 8u);
    EXPECT_EQ(tiling.width_in_tiles, 4u);
    device.destroy_texture(reserved);
    EXPECT_GT(device.cpu_timestamp_frequency(), 0);
    const std::int64_t earlier = device.cpu_timestamp();
    EXPECT_LE(earlier, device.cpu_timestamp());
    EXPECT_EQ(device.set_stable_power_state(true), S_OK);
    EXPECT_TRUE(platform::d3d12::stable_power_state(device.native()));
    blend_desc blend{};
    auto state = device.create_blend_state(blend);
    EXPECT_EQ(state->desc.RenderTarget[0].BlendEnable, TRUE);
    device.destroy_blend_state(std::move(state));
}

}  // namespace
