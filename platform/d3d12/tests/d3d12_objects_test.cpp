#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

platform::machine_description with_nodes(std::uint32_t nodes) {
    platform::machine_description d;
    d.adapters[0].node_count = nodes;
    return d;
}

released<ID3D12Device>* make_device(released<ID3D12Device>& device) {
    EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
    return &device;
}

D3D12_RESOURCE_DESC buffer(UINT64 width) {
    return {D3D12_RESOURCE_DIMENSION_BUFFER, 0, width, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
            D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
}

D3D12_HEAP_PROPERTIES heap_of(D3D12_HEAP_TYPE type, UINT mask = 1) {
    return {type, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, mask, mask};
}

TEST(D3D12Heap, PlacedResourcesAliasTheHeapsBytesAndStayInsideIt) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_HEAP_DESC heap_desc{256 * 1024, heap_of(D3D12_HEAP_TYPE_UPLOAD), 0, D3D12_HEAP_FLAG_NONE};
    released<ID3D12Heap> heap;
    ASSERT_EQ(device.p->CreateHeap(&heap_desc, IID_PPV_ARGS(heap.out())), S_OK);

    const auto desc = buffer(1024);
    released<ID3D12Resource> first, overlapping, second;
    ASSERT_EQ(device.p->CreatePlacedResource(heap.p, 0, &desc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                             IID_PPV_ARGS(first.out())),
              S_OK);
    ASSERT_EQ(device.p->CreatePlacedResource(heap.p, 0, &desc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                             IID_PPV_ARGS(overlapping.out())),
              S_OK);
    ASSERT_EQ(device.p->CreatePlacedResource(heap.p, 65536, &desc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                             IID_PPV_ARGS(second.out())),
              S_OK);
    char *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(first.p->Map(0, nullptr, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(overlapping.p->Map(0, nullptr, reinterpret_cast<void**>(&b)), S_OK);
    ASSERT_EQ(second.p->Map(0, nullptr, reinterpret_cast<void**>(&c)), S_OK);
    std::strcpy(a, "aliased");
    EXPECT_STREQ(b, "aliased");
    EXPECT_EQ(c - a, 65536);

    struct refused {
        const char* why;
        UINT64 offset;
        UINT64 width;
    };
    for (const refused& r : {refused{"past the end", 256 * 1024 - 512, 1024}, refused{"unaligned", 100, 16},
                             refused{"larger than the heap", 0, 512 * 1024}}) {
        const auto d = buffer(r.width);
        released<ID3D12Resource> none;
        EXPECT_EQ(device.p->CreatePlacedResource(heap.p, r.offset, &d, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                 IID_PPV_ARGS(none.out())),
                  E_INVALIDARG)
            << r.why;
    }
    // The bytes outlive the heap's last reference while a resource uses them.
    heap.p->Release();
    heap.p = nullptr;
    EXPECT_STREQ(b, "aliased");
}

TEST(D3D12Resource, KeepsTheOptimisedClearValueItWasCreatedWith) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_RESOURCE_DESC depth{D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, 64, 64, 4, 1, DXGI_FORMAT_R16_TYPELESS,
                                    {1, 0}, D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL};
    D3D12_CLEAR_VALUE clear{};
    clear.Format = DXGI_FORMAT_D16_UNORM;
    clear.DepthStencil = {1.0f, 0};
    const D3D12_HEAP_DESC heap_desc{1024 * 1024, heap_of(D3D12_HEAP_TYPE_DEFAULT), 0, D3D12_HEAP_FLAG_NONE};
    released<ID3D12Heap> heap;
    ASSERT_EQ(device.p->CreateHeap(&heap_desc, IID_PPV_ARGS(heap.out())), S_OK);
    const auto properties = heap_of(D3D12_HEAP_TYPE_DEFAULT);
    released<ID3D12Resource> placed, committed, without;
    ASSERT_EQ(device.p->CreatePlacedResource(heap.p, 0, &depth, D3D12_RESOURCE_STATE_DEPTH_WRITE, &clear,
                                             IID_PPV_ARGS(placed.out())),
              S_OK);
    ASSERT_EQ(device.p->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &depth,
                                                D3D12_RESOURCE_STATE_DEPTH_WRITE, &clear, IID_PPV_ARGS(committed.out())),
              S_OK);
    ASSERT_EQ(device.p->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &depth,
                                                D3D12_RESOURCE_STATE_DEPTH_WRITE, nullptr, IID_PPV_ARGS(without.out())),
              S_OK);
    for (ID3D12Resource* resource : {placed.p, committed.p}) {
        const auto kept = platform::d3d12::optimized_clear_value(resource);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->Format, DXGI_FORMAT_D16_UNORM);
        EXPECT_EQ(kept->DepthStencil.Depth, 1.0f);
    }
    EXPECT_FALSE(platform::d3d12::optimized_clear_value(without.p).has_value());
    EXPECT_FALSE(platform::d3d12::optimized_clear_value(nullptr).has_value());
}

TEST(D3D12Resource, GpuAddressesResolveToTheirResourceWhileItLives) {
    released<ID3D12Device> device;
    make_device(device);
    const auto desc = buffer(4096);
    const auto props = heap_of(D3D12_HEAP_TYPE_DEFAULT);
    ID3D12Resource* resource = nullptr;
    ASSERT_EQ(device.p->CreateCommittedResource(&props, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                nullptr, IID_PPV_ARGS(&resource)),
              S_OK);
    const D3D12_GPU_VIRTUAL_ADDRESS base = resource->GetGPUVirtualAddress();
    const std::size_t live = platform::d3d12::live_resource_count();
    auto hit = platform::d3d12::resolve_gpu_address(base + 100);
    EXPECT_EQ(hit.resource, resource);
    EXPECT_EQ(hit.offset, 100u);
    EXPECT_EQ(platform::d3d12::resolve_gpu_address(base + 4096).resource, nullptr);
    resource->Release();
    EXPECT_EQ(platform::d3d12::resolve_gpu_address(base).resource, nullptr);
    EXPECT_EQ(platform::d3d12::live_resource_count(), live - 1);
}

TEST(D3D12Resource, ReservedResourcesHaveNoMemoryToMapAndReportTiles) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, 512, 256, 1, 3, DXGI_FORMAT_R8G8B8A8_UNORM,
                                   {1, 0}, D3D12_TEXTURE_LAYOUT_64KB_UNDEFINED_SWIZZLE, D3D12_RESOURCE_FLAG_NONE};
    released<ID3D12Resource> reserved;
    ASSERT_EQ(device.p->CreateReservedResource(&desc, D3D12_RESOURCE_STATE_COMMON, nullptr, IID_PPV_ARGS(reserved.out())),
              S_OK);
    void* data = nullptr;
    EXPECT_EQ(reserved.p->Map(0, nullptr, &data), E_INVALIDARG);

    UINT total = 0, count = 3;
    D3D12_SUBRESOURCE_TILING tilings[3]{};
    D3D12_PACKED_MIP_INFO packed{};
    D3D12_TILE_SHAPE shape{};
    device.p->GetResourceTiling(reserved.p, &total, &packed, &shape, &count, 0, tilings);
    EXPECT_EQ(shape.WidthInTexels, 128u);  // 4-byte texels: 128 x 128 per 64 KiB tile
    EXPECT_EQ(tilings[0].WidthInTiles, 4u);
    EXPECT_EQ(tilings[0].HeightInTiles, 2u);
    EXPECT_EQ(tilings[1].StartTileIndexInOverallResource, 8u);
    EXPECT_EQ(packed.NumStandardMips, 2u);  // 128 x 64 no longer fills a tile
    EXPECT_EQ(tilings[2].StartTileIndexInOverallResource, D3D12_PACKED_TILE);
    EXPECT_EQ(total, 8u + 2u + 1u);
}

TEST(D3D12Resource, AFullChainAskedForWithZeroMipsIsCountedInTheDescription) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_HEAP_DESC heap_desc{1 << 20, heap_of(D3D12_HEAP_TYPE_DEFAULT), 0, D3D12_HEAP_FLAG_NONE};
    released<ID3D12Heap> heap;
    ASSERT_EQ(device.p->CreateHeap(&heap_desc, IID_PPV_ARGS(heap.out())), S_OK);
    struct chain_case {
        const char* name;
        D3D12_RESOURCE_DIMENSION dimension;
        UINT64 width;
        UINT height;
        UINT16 depth_or_array;
        UINT16 mips;
        UINT16 expected;
    };
    const chain_case cases[] = {
        {"16 x 16", D3D12_RESOURCE_DIMENSION_TEXTURE2D, 16, 16, 1, 0, 5},
        {"array of 40 x 3", D3D12_RESOURCE_DIMENSION_TEXTURE2D, 40, 3, 6, 0, 6},
        {"volume deeper than wide", D3D12_RESOURCE_DIMENSION_TEXTURE3D, 4, 4, 32, 0, 6},
        {"one row", D3D12_RESOURCE_DIMENSION_TEXTURE1D, 1, 1, 1, 0, 1},
        {"given count kept", D3D12_RESOURCE_DIMENSION_TEXTURE2D, 16, 16, 1, 2, 2},
    };
    for (const chain_case& c : cases) {
        SCOPED_TRACE(c.name);
        const D3D12_RESOURCE_DESC desc{c.dimension, 0, c.width, c.height, c.depth_or_array, c.mips,
                                       DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D12_TEXTURE_LAYOUT_UNKNOWN,
                                       D3D12_RESOURCE_FLAG_NONE};
        const D3D12_HEAP_PROPERTIES local = heap_of(D3D12_HEAP_TYPE_DEFAULT);
        released<ID3D12Resource> committed, placed, reserved;
        ASSERT_EQ(device.p->CreateCommittedResource(&local, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                    nullptr, IID_PPV_ARGS(committed.out())),
                  S_OK);
        ASSERT_EQ(device.p->CreatePlacedResource(heap.p, 0, &desc, D3D12_RESOURCE_STATE_COMMON, nullptr,
                                                 IID_PPV_ARGS(placed.out())),
                  S_OK);
        ASSERT_EQ(device.p->CreateReservedResource(&desc, D3D12_RESOURCE_STATE_COMMON, nullptr,
                                                   IID_PPV_ARGS(reserved.out())),
                  S_OK);
        for (ID3D12Resource* made : {committed.p, placed.p, reserved.p}) {
            const D3D12_RESOURCE_DESC kept = made->GetDesc();
            EXPECT_EQ(kept.MipLevels, c.expected);
            EXPECT_EQ(kept.Width, c.width);
            EXPECT_EQ(kept.DepthOrArraySize, c.depth_or_array);
        }
        // The whole chain has bytes: the last subresource lies inside.
        D3D12_RESOURCE_DESC counted = desc;
        counted.MipLevels = c.expected;
        const UINT subresources =
            UINT{c.expected} * (c.dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? 1u : c.depth_or_array);
        UINT64 total = 0;
        device.p->GetCopyableFootprints(&counted, 0, subresources, 0, nullptr, nullptr, nullptr, &total);
        EXPECT_LE(total, platform::d3d12::resource_byte_size(committed.p));
    }
}

TEST(D3D12Device, NodeMasksOutsideTheDevicesNodesAreRefused) {
    platform::scoped_machine machine(with_nodes(2));
    released<ID3D12Device> device;
    make_device(device);
    const auto desc = buffer(256);
    struct mask_case {
        UINT creation, visible;
        HRESULT expected;
    };
    for (const mask_case& m : {mask_case{1, 1, S_OK}, mask_case{2, 3, S_OK}, mask_case{4, 4, E_INVALIDARG},
                               mask_case{3, 3, E_INVALIDARG}, mask_case{2, 1, E_INVALIDARG}}) {
        D3D12_HEAP_PROPERTIES props{D3D12_HEAP_TYPE_DEFAULT, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                    D3D12_MEMORY_POOL_UNKNOWN, m.creation, m.visible};
        released<ID3D12Resource> r;
        EXPECT_EQ(device.p->CreateCommittedResource(&props, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                    nullptr, IID_PPV_ARGS(r.out())),
                  m.expected)
            << m.creation << "/" << m.visible;
        if (r.p) {
            EXPECT_EQ(platform::d3d12::creation_node_mask(r.p), m.creation);
        }
    }
}

TEST(D3D12DescriptorHeap, ViewsLandInTheirSlotAndStrayWritesAreCaught) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_DESCRIPTOR_HEAP_DESC desc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 4,
                                          D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
    const D3D12_DESCRIPTOR_HEAP_DESC rtv_desc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    released<ID3D12DescriptorHeap> heap, rtv;
    ASSERT_EQ(device.p->CreateDescriptorHeap(&desc, IID_PPV_ARGS(heap.out())), S_OK);
    ASSERT_EQ(device.p->CreateDescriptorHeap(&rtv_desc, IID_PPV_ARGS(rtv.out())), S_OK);
    EXPECT_NE(heap.p->GetGPUDescriptorHandleForHeapStart().ptr, 0u);
    EXPECT_EQ(rtv.p->GetGPUDescriptorHandleForHeapStart().ptr, 0u);
    const D3D12_DESCRIPTOR_HEAP_DESC visible_rtv{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2,
                                                 D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
    released<ID3D12DescriptorHeap> refused;
    EXPECT_EQ(device.p->CreateDescriptorHeap(&visible_rtv, IID_PPV_ARGS(refused.out())), E_INVALIDARG);

    const SIZE_T start = heap.p->GetCPUDescriptorHandleForHeapStart().ptr;
    const UINT step = device.p->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.Format = DXGI_FORMAT_R32_FLOAT;
    srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    srv.Texture2D.MipLevels = 3;
    device.p->CreateShaderResourceView(nullptr, &srv, {start + 3 * step});
    auto written = platform::d3d12::descriptor_at({start + 3 * step});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, platform::d3d12::descriptor_record::shader_resource);
    EXPECT_EQ(written->srv.Texture2D.MipLevels, 3u);
    EXPECT_FALSE(platform::d3d12::descriptor_at({start}));

    // Copies move the record; the source slot keeps it.
    device.p->CopyDescriptorsSimple(1, {start}, {start + 3 * step}, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    EXPECT_EQ(platform::d3d12::descriptor_at({start})->srv.Format, DXGI_FORMAT_R32_FLOAT);

    struct stray {
        const char* why;
        SIZE_T handle;
    };
    const SIZE_T rtv_start = rtv.p->GetCPUDescriptorHandleForHeapStart().ptr;
    for (const stray& s : {stray{"one past the end", start + 4 * step}, stray{"between slots", start + step / 2},
                           stray{"in a heap of another type", rtv_start}, stray{"in no heap", 8}}) {
        const auto before = platform::d3d12::invalid_descriptor_writes();
        device.p->CreateShaderResourceView(nullptr, &srv, {s.handle});
        EXPECT_EQ(platform::d3d12::invalid_descriptor_writes(), before + 1) << s.why;
    }
    device.p->CreateRenderTargetView(nullptr, nullptr, {rtv_start});
    EXPECT_FALSE(platform::d3d12::descriptor_at({rtv_start})->has_desc);
}

D3D12_ROOT_PARAMETER table(const D3D12_DESCRIPTOR_RANGE* ranges, UINT count) {
    D3D12_ROOT_PARAMETER p{};
    p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    p.DescriptorTable = {count, ranges};
    p.ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    return p;
}

TEST(D3D12RootSignature, SerializedDescriptionsDecodeAfterCreation) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_DESCRIPTOR_RANGE ranges[] = {{D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 4, 2, 1, 0},
                                             {D3D12_DESCRIPTOR_RANGE_TYPE_UAV, 1, 0, 0, 0xffffffff}};
    D3D12_ROOT_PARAMETER params[2] = {table(ranges, 2), {}};
    params[1].ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
    params[1].Constants = {3, 0, 5};
    const D3D12_ROOT_SIGNATURE_DESC desc{2, params, 0, nullptr,
                                         D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT};
    released<ID3DBlob> blob, errors;
    ASSERT_EQ(D3D12SerializeRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1, blob.out(), errors.out()), S_OK);
    EXPECT_EQ(errors.p, nullptr);
    released<ID3D12RootSignature> signature;
    ASSERT_EQ(device.p->CreateRootSignature(1, blob.p->GetBufferPointer(), blob.p->GetBufferSize(),
                                            IID_PPV_ARGS(signature.out())),
              S_OK);
    const auto decoded = platform::d3d12::decode(signature.p);
    ASSERT_EQ(decoded.parameters.size(), 2u);
    EXPECT_EQ(decoded.flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
    EXPECT_EQ(decoded.parameters[0].visibility, D3D12_SHADER_VISIBILITY_PIXEL);
    ASSERT_EQ(decoded.parameters[0].ranges.size(), 2u);
    EXPECT_EQ(decoded.parameters[0].ranges[0].RegisterSpace, 1u);
    EXPECT_EQ(decoded.parameters[0].ranges[1].OffsetInDescriptorsFromTableStart, 0xffffffffu);
    EXPECT_EQ(decoded.parameters[1].value_count, 5u);

    // A cut blob is not a root signature.
    released<ID3D12RootSignature> cut;
    EXPECT_EQ(device.p->CreateRootSignature(1, blob.p->GetBufferPointer(), blob.p->GetBufferSize() - 4,
                                            IID_PPV_ARGS(cut.out())),
              E_INVALIDARG);
}

TEST(D3D12RootSignature, InvalidDescriptionsFailWithTheReasonInTheErrorBlob) {
    const D3D12_DESCRIPTOR_RANGE mixed[] = {{D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0, 0, 0},
                                            {D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 1, 0, 0, 0}};
    D3D12_ROOT_PARAMETER mixed_table = table(mixed, 2);
    D3D12_ROOT_PARAMETER too_many{};
    too_many.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
    too_many.Constants = {0, 0, 65};
    struct invalid {
        D3D12_ROOT_SIGNATURE_DESC desc;
        D3D_ROOT_SIGNATURE_VERSION version;
        const char* reason;
    };
    for (const invalid& i : {invalid{{1, &mixed_table, 0, nullptr, {}}, D3D_ROOT_SIGNATURE_VERSION_1, "mix samplers"},
                             invalid{{1, &too_many, 0, nullptr, {}}, D3D_ROOT_SIGNATURE_VERSION_1, "at most 64"},
                             invalid{{0, nullptr, 0, nullptr, {}}, D3D_ROOT_SIGNATURE_VERSION_1_1, "version 1.0"}}) {
        released<ID3DBlob> blob, errors;
        EXPECT_EQ(D3D12SerializeRootSignature(&i.desc, i.version, blob.out(), errors.out()), E_INVALIDARG);
        EXPECT_EQ(blob.p, nullptr);
        ASSERT_NE(errors.p, nullptr);
        EXPECT_NE(std::string(static_cast<const char*>(errors.p->GetBufferPointer())).find(i.reason),
                  std::string::npos);
    }
}

TEST(D3D12Debug, TheInfoQueueExistsOnlyWithTheDebugLayerAndFiltersStoredMessages) {
    platform::d3d12::reset_debug_layer();
    released<ID3D12Device> plain;
    make_device(plain);
    released<ID3D12InfoQueue> none;
    EXPECT_EQ(plain.p->QueryInterface(IID_PPV_ARGS(none.out())), E_NOINTERFACE);

    released<ID3D12Debug> debug;
    ASSERT_EQ(D3D12GetDebugInterface(IID_PPV_ARGS(debug.out())), S_OK);
    debug.p->EnableDebugLayer();
    released<ID3D12Debug1> debug1;
    ASSERT_EQ(debug.p->QueryInterface(IID_PPV_ARGS(debug1.out())), S_OK);
    debug1.p->SetEnableGPUBasedValidation(TRUE);
    EXPECT_TRUE(platform::d3d12::gpu_based_validation_enabled());

    released<ID3D12Device> checked;
    make_device(checked);
    released<ID3D12InfoQueue> queue;
    ASSERT_EQ(checked.p->QueryInterface(IID_PPV_ARGS(queue.out())), S_OK);
    D3D12_MESSAGE_SEVERITY deny_severity[] = {D3D12_MESSAGE_SEVERITY_INFO};
    D3D12_MESSAGE_ID deny_id[] = {646};
    D3D12_INFO_QUEUE_FILTER filter{};
    filter.DenyList = {0, nullptr, 1, deny_severity, 1, deny_id};
    ASSERT_EQ(queue.p->PushStorageFilter(&filter), S_OK);
    queue.p->AddMessage(0, D3D12_MESSAGE_SEVERITY_INFO, 1, "denied by severity");
    queue.p->AddMessage(0, D3D12_MESSAGE_SEVERITY_WARNING, 646, "denied by identifier");
    queue.p->AddMessage(0, D3D12_MESSAGE_SEVERITY_ERROR, 7, "kept");
    ASSERT_EQ(queue.p->GetNumStoredMessages(), 1u);
    SIZE_T length = 0;
    ASSERT_EQ(queue.p->GetMessage(0, nullptr, &length), S_FALSE);
    std::vector<std::byte> storage(length);
    auto* message = reinterpret_cast<D3D12_MESSAGE*>(storage.data());
    ASSERT_EQ(queue.p->GetMessage(0, message, &length), S_OK);
    EXPECT_STREQ(message->pDescription, "kept");
    EXPECT_EQ(message->ID, 7);
    platform::d3d12::reset_debug_layer();
}

TEST(D3D12Object, SetNameAndTheDebugNamePrivateDataAreOneName) {
    released<ID3D12Device> device;
    make_device(device);
    const D3D12_QUERY_HEAP_DESC desc{D3D12_QUERY_HEAP_TYPE_TIMESTAMP, 8, 0};
    released<ID3D12QueryHeap> heap;
    ASSERT_EQ(device.p->CreateQueryHeap(&desc, IID_PPV_ARGS(heap.out())), S_OK);
    EXPECT_EQ(platform::d3d12::object_name(heap.p), "");
    heap.p->SetName(L"timestamps_afr0");
    EXPECT_EQ(platform::d3d12::object_name(heap.p), "timestamps_afr0");
    heap.p->SetPrivateData(WKPDID_D3DDebugObjectName, 4, "main and more");
    EXPECT_EQ(platform::d3d12::object_name(heap.p), "main");
    EXPECT_EQ(platform::d3d12::description_of(heap.p).Count, 8u);
}

}  // namespace
