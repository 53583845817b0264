#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

platform::machine_description with_sampler_feedback(bool supported) {
    platform::machine_description d;
    d.adapters[0].features.sampler_feedback = supported;
    d.adapters[0].features.resource_binding_tier = 2;
    d.adapters[0].features.tiled_resources_tier = 1;
    return d;
}

D3D12_RESOURCE_DESC1 texture1(DXGI_FORMAT format, UINT64 width, UINT height) {
    return {D3D12_RESOURCE_DIMENSION_TEXTURE2D, 0, width, height, 1, 1, format, {1, 0},
            D3D12_TEXTURE_LAYOUT_UNKNOWN, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS, {0, 0, 0}};
}

D3D12_HEAP_PROPERTIES heap_of(D3D12_HEAP_TYPE type) {
    return {type, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
}

// A device made on a machine the test describes.
class Device8 : public ::testing::Test {
protected:
    void make(bool sampler_feedback) {
        machine_.emplace(with_sampler_feedback(sampler_feedback));
        ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
    }
    void heap(released<ID3D12DescriptorHeap>& made, D3D12_DESCRIPTOR_HEAP_TYPE type, UINT count, bool visible) {
        const D3D12_DESCRIPTOR_HEAP_DESC desc{
            type, count, visible ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        EXPECT_EQ(device.p->CreateDescriptorHeap(&desc, IID_PPV_ARGS(made.out())), S_OK);
    }

    std::optional<platform::scoped_machine> machine_;
    platform::scoped_faults faults_;
    released<ID3D12Device> device;
};

TEST_F(Device8, IsAnsweredOnlyWhereTheAdapterHasSamplerFeedback) {
    make(false);
    released<ID3D12Device8> none;
    EXPECT_EQ(device.p->QueryInterface(IID_PPV_ARGS(none.out())), E_NOINTERFACE);
    released<ID3D12Device5> older;
    EXPECT_EQ(device.p->QueryInterface(IID_PPV_ARGS(older.out())), S_OK);

    // The options record follows the described tiers.
    D3D12_FEATURE_DATA_D3D12_OPTIONS options{};
    ASSERT_EQ(device.p->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, 60), S_OK);
    EXPECT_EQ(options.ResourceBindingTier, D3D12_RESOURCE_BINDING_TIER_2);
    EXPECT_EQ(options.TiledResourcesTier, D3D12_TILED_RESOURCES_TIER_1);

    device.p->Release();
    device.p = nullptr;
    make(true);
    released<ID3D12Device8> newer;
    EXPECT_EQ(device.p->QueryInterface(IID_PPV_ARGS(newer.out())), S_OK);
}

TEST_F(Device8, CreatesCommittedResourcesFromTheExtendedDescription) {
    make(true);
    released<ID3D12Device8> device8;
    ASSERT_EQ(device.p->QueryInterface(IID_PPV_ARGS(device8.out())), S_OK);
    const D3D12_HEAP_PROPERTIES readback = heap_of(D3D12_HEAP_TYPE_READBACK);
    D3D12_RESOURCE_DESC1 desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 1 << 20, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                              D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE, {0, 0, 0}};
    platform::d3d12::scoped_call_trace trace;
    released<ID3D12Resource> buffer;
    ASSERT_EQ(device8.p->CreateCommittedResource2(&readback, D3D12_HEAP_FLAG_NONE, &desc,
                                                  D3D12_RESOURCE_STATE_COPY_DEST, nullptr, nullptr,
                                                  IID_PPV_ARGS(buffer.out())),
              S_OK);
    EXPECT_EQ(buffer.p->GetDesc().Width, 1u << 20);
    EXPECT_EQ(platform::d3d12::call_trace().front(), "ID3D12Device8::CreateCommittedResource2");
    void* bytes = nullptr;
    EXPECT_EQ(buffer.p->Map(0, nullptr, &bytes), S_OK);
    EXPECT_NE(bytes, nullptr);

    // A feedback map is a resource of its own format.
    const D3D12_HEAP_PROPERTIES device_heap = heap_of(D3D12_HEAP_TYPE_DEFAULT);
    const auto feedback_desc = texture1(DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE, 64, 64);
    released<ID3D12Resource> feedback;
    ASSERT_EQ(device8.p->CreateCommittedResource2(&device_heap, D3D12_HEAP_FLAG_NONE, &feedback_desc,
                                                  D3D12_RESOURCE_STATE_UNORDERED_ACCESS, nullptr, nullptr,
                                                  IID_PPV_ARGS(feedback.out())),
              S_OK);
    EXPECT_EQ(feedback.p->GetDesc().Format, DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE);

    // Placement of several resources, each at its alignment.
    const D3D12_RESOURCE_DESC1 two[] = {desc, texture1(DXGI_FORMAT_R8G8B8A8_UNORM, 100, 10)};
    D3D12_RESOURCE_ALLOCATION_INFO1 each[2]{};
    const auto total = device8.p->GetResourceAllocationInfo2(0, 2, two, each);
    EXPECT_EQ(each[0].Offset, 0u);
    EXPECT_EQ(each[0].SizeInBytes, 1u << 20);
    EXPECT_EQ(each[1].Offset, 1u << 20);
    EXPECT_EQ(total.SizeInBytes, each[1].Offset + each[1].SizeInBytes);

    desc.Width = 0;
    EXPECT_EQ(device8.p->CreateCommittedResource2(&readback, D3D12_HEAP_FLAG_NONE, &desc,
                                                  D3D12_RESOURCE_STATE_COPY_DEST, nullptr, nullptr,
                                                  IID_PPV_ARGS(buffer.out())),
              E_INVALIDARG);
    platform::inject_fault("ID3D12Device8::CreateCommittedResource2", E_OUTOFMEMORY);
    EXPECT_EQ(device8.p->CreateCommittedResource2(&readback, D3D12_HEAP_FLAG_NONE, &two[0],
                                                  D3D12_RESOURCE_STATE_COPY_DEST, nullptr, nullptr,
                                                  IID_PPV_ARGS(buffer.out())),
              E_OUTOFMEMORY);
}

TEST_F(Device8, ConstantBufferAndSamplerFeedbackViewsAreRecordedInTheirSlots) {
    make(true);
    released<ID3D12Device8> device8;
    ASSERT_EQ(device.p->QueryInterface(IID_PPV_ARGS(device8.out())), S_OK);
    // A heap as large as the shader-visible resource heap keeps only the
    // slots written.
    released<ID3D12DescriptorHeap> views;
    heap(views, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 786432, true);
    EXPECT_EQ(views.p->GetDesc().NumDescriptors, 786432u);
    const D3D12_CPU_DESCRIPTOR_HANDLE start = views.p->GetCPUDescriptorHandleForHeapStart();
    const UINT increment = device.p->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    const D3D12_CPU_DESCRIPTOR_HANDLE last{start.ptr + SIZE_T{786431} * increment};

    const D3D12_HEAP_PROPERTIES upload = heap_of(D3D12_HEAP_TYPE_UPLOAD);
    const D3D12_RESOURCE_DESC1 buffer_desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 512, 1, 1, 1, DXGI_FORMAT_UNKNOWN,
                                           {1, 0}, D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE,
                                           {0, 0, 0}};
    released<ID3D12Resource> constants;
    ASSERT_EQ(device8.p->CreateCommittedResource2(&upload, D3D12_HEAP_FLAG_NONE, &buffer_desc,
                                                  D3D12_RESOURCE_STATE_GENERIC_READ, nullptr, nullptr,
                                                  IID_PPV_ARGS(constants.out())),
              S_OK);
    const D3D12_CONSTANT_BUFFER_VIEW_DESC cbv{constants.p->GetGPUVirtualAddress() + 256, 256};
    device.p->CreateConstantBufferView(&cbv, last);
    auto written = platform::d3d12::descriptor_at(last);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, platform::d3d12::descriptor_record::constant_buffer);
    EXPECT_EQ(written->resource, constants.p);
    EXPECT_EQ(written->cbv.SizeInBytes, 256u);

    const D3D12_HEAP_PROPERTIES device_heap = heap_of(D3D12_HEAP_TYPE_DEFAULT);
    const auto sampled_desc = texture1(DXGI_FORMAT_R8G8B8A8_UNORM, 64, 64);
    const auto feedback_desc = texture1(DXGI_FORMAT_SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE, 64, 64);
    released<ID3D12Resource> sampled, feedback;
    ASSERT_EQ(device8.p->CreateCommittedResource2(&device_heap, D3D12_HEAP_FLAG_NONE, &sampled_desc,
                                                  D3D12_RESOURCE_STATE_COMMON, nullptr, nullptr,
                                                  IID_PPV_ARGS(sampled.out())),
              S_OK);
    ASSERT_EQ(device8.p->CreateCommittedResource2(&device_heap, D3D12_HEAP_FLAG_NONE, &feedback_desc,
                                                  D3D12_RESOURCE_STATE_COMMON, nullptr, nullptr,
                                                  IID_PPV_ARGS(feedback.out())),
              S_OK);
    device8.p->CreateSamplerFeedbackUnorderedAccessView(sampled.p, feedback.p, start);
    written = platform::d3d12::descriptor_at(start);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, platform::d3d12::descriptor_record::sampler_feedback);
    EXPECT_EQ(written->resource, feedback.p);
    EXPECT_EQ(written->targeted, sampled.p);

    // Views belong in resource-view heaps only.
    released<ID3D12DescriptorHeap> samplers;
    heap(samplers, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 4, false);
    const auto misses = platform::d3d12::invalid_descriptor_writes();
    device.p->CreateConstantBufferView(&cbv, samplers.p->GetCPUDescriptorHandleForHeapStart());
    EXPECT_EQ(platform::d3d12::invalid_descriptor_writes(), misses + 1);
}

TEST_F(Device8, FencesWithEitherSharingFlagAreShareable) {
    make(true);
    const struct {
        D3D12_FENCE_FLAGS flags;
        HRESULT shared;
    } cases[] = {
        {D3D12_FENCE_FLAG_NONE, E_INVALIDARG},
        {D3D12_FENCE_FLAG_SHARED, S_OK},
        {D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER, S_OK},
        {static_cast<D3D12_FENCE_FLAGS>(D3D12_FENCE_FLAG_SHARED | D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER), S_OK},
    };
    for (const auto& c : cases) {
        released<ID3D12Fence> fence;
        ASSERT_EQ(device.p->CreateFence(0, c.flags, IID_PPV_ARGS(fence.out())), S_OK);
        HANDLE handle = nullptr;
        EXPECT_EQ(device.p->CreateSharedHandle(fence.p, nullptr, GENERIC_ALL, nullptr, &handle), c.shared)
            << c.flags;
        if (handle) CloseHandle(handle);
    }
}

// An info queue with one message of each severity.
class InfoQueue : public ::testing::Test {
protected:
    InfoQueue() {
        released<ID3D12Debug> debug;
        EXPECT_EQ(D3D12GetDebugInterface(IID_PPV_ARGS(debug.out())), S_OK);
        debug.p->EnableDebugLayer();
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        EXPECT_EQ(device.p->QueryInterface(IID_PPV_ARGS(queue.out())), S_OK);
        const char* texts[] = {"corrupt", "error", "warning", "info", "message"};
        for (int severity = 0; severity < 5; ++severity)
            queue.p->AddMessage(0, static_cast<D3D12_MESSAGE_SEVERITY>(severity), severity, texts[severity]);
    }
    ~InfoQueue() override { platform::d3d12::reset_debug_layer(); }

    std::string text_of(UINT64 index) {
        SIZE_T length = 0;
        EXPECT_EQ(queue.p->GetMessage(index, nullptr, &length), S_FALSE);
        std::vector<std::byte> storage(length);
        auto* message = reinterpret_cast<D3D12_MESSAGE*>(storage.data());
        EXPECT_EQ(queue.p->GetMessage(index, message, &length), S_OK);
        return message->pDescription;
    }

    platform::scoped_faults faults_;
    released<ID3D12Device> device;
    released<ID3D12InfoQueue> queue;
};

TEST_F(InfoQueue, RetrievalFilterChoosesWhatIsReadStorageKeepsAll) {
    D3D12_MESSAGE_SEVERITY allowed[] = {D3D12_MESSAGE_SEVERITY_ERROR, D3D12_MESSAGE_SEVERITY_INFO};
    D3D12_INFO_QUEUE_FILTER filter{};
    filter.AllowList.NumSeverities = 2;
    filter.AllowList.pSeverityList = allowed;
    ASSERT_EQ(queue.p->AddRetrievalFilterEntries(&filter), S_OK);
    EXPECT_EQ(queue.p->GetNumStoredMessages(), 5u);
    EXPECT_EQ(queue.p->GetNumStoredMessagesAllowedByRetrievalFilter(), 2u);
    // Indexes count the messages that pass.
    EXPECT_EQ(text_of(0), "error");
    EXPECT_EQ(text_of(1), "info");
    SIZE_T length = 0;
    EXPECT_EQ(queue.p->GetMessage(2, nullptr, &length), E_INVALIDARG);

    D3D12_MESSAGE_ID denied[] = {3};
    D3D12_INFO_QUEUE_FILTER deny{};
    deny.DenyList.NumIDs = 1;
    deny.DenyList.pIDList = denied;
    ASSERT_EQ(queue.p->AddRetrievalFilterEntries(&deny), S_OK);
    EXPECT_EQ(queue.p->GetNumStoredMessagesAllowedByRetrievalFilter(), 1u);

    D3D12_INFO_QUEUE_FILTER broken{};
    broken.AllowList.NumSeverities = 1;
    EXPECT_EQ(queue.p->AddRetrievalFilterEntries(&broken), E_INVALIDARG);
    EXPECT_EQ(queue.p->AddRetrievalFilterEntries(nullptr), E_INVALIDARG);
}

TEST_F(InfoQueue, ClearingForgetsStoredMessagesAndBreaksAreOnlyRecorded) {
    EXPECT_EQ(text_of(4), "message");
    ASSERT_EQ(queue.p->SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_WARNING, TRUE), S_OK);
    queue.p->AddMessage(0, D3D12_MESSAGE_SEVERITY_WARNING, 9, "no trap");
    EXPECT_TRUE(queue.p->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_WARNING));
    EXPECT_FALSE(queue.p->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_ERROR));
    EXPECT_EQ(queue.p->GetNumStoredMessages(), 6u);
    queue.p->ClearStoredMessages();
    EXPECT_EQ(queue.p->GetNumStoredMessages(), 0u);
    EXPECT_EQ(queue.p->GetNumStoredMessagesAllowedByRetrievalFilter(), 0u);
    queue.p->AddMessage(0, D3D12_MESSAGE_SEVERITY_ERROR, 1, "after");
    EXPECT_EQ(text_of(0), "after");

    platform::inject_fault("ID3D12InfoQueue::GetMessage", E_OUTOFMEMORY);
    SIZE_T length = 0;
    EXPECT_EQ(queue.p->GetMessage(0, nullptr, &length), E_OUTOFMEMORY);
}

}  // namespace
