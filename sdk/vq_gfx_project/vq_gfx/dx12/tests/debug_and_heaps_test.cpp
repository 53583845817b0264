#include <gtest/gtest.h>

#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_debug.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_heap.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_support.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::error_of;
using vq_gfx::dx12::testing::message_of;

// A device made with the debug layer on, in a logical-device record.
class DebugLayers : public vq_gfx::dx12::testing::device_test {
protected:
    DebugLayers() {
        vq_platform::com_ptr<ID3D12Debug> debug;
        EXPECT_EQ(D3D12GetDebugInterface(IID_PPV_ARGS(debug.receive())), S_OK);
        debug->EnableDebugLayer();
        make_device();
        record.native = device;
        EXPECT_EQ(device->QueryInterface(IID_PPV_ARGS(queue.receive())), S_OK);
    }
    ~DebugLayers() override { platform::d3d12::reset_debug_layer(); }

    void add(D3D12_MESSAGE_SEVERITY severity, const char* text) { queue->AddMessage(0, severity, 1, text); }
    std::string check() const {
        return error_of([&] { check_for_debug_messages_and_throw(record); });
    }

    dx_logical_device record;
    vq_platform::com_ptr<ID3D12InfoQueue> queue;
};

backend_settings reacting(std::uint32_t action, std::uint32_t level) {
    backend_settings s;
    s.debug_api = true;
    s.debug_error_action = action;
    s.debug_message_level = level;
    return s;
}

TEST_F(DebugLayers, WithThresholdZeroEveryKeptSeverityThrowsAtTheNextCheckCorruptionNever) {
    setup_debug_layers(record, reacting(debug_error_action::throw_after_calls, 0));
    ASSERT_TRUE(record.info_queue);
    EXPECT_EQ(check(), "");

    const struct {
        D3D12_MESSAGE_SEVERITY severity;
        const char* text;
    } rows[] = {{D3D12_MESSAGE_SEVERITY_ERROR, "ERROR: e"},
                {D3D12_MESSAGE_SEVERITY_WARNING, "WARNING: w"},
                {D3D12_MESSAGE_SEVERITY_INFO, "INFO: i"},
                {D3D12_MESSAGE_SEVERITY_MESSAGE, "MESSAGE: m"}};
    for (const auto& r : rows) {
        add(r.severity, r.text + std::string(r.text).find(' ') + 1);
        EXPECT_EQ(check(), r.text);
    }
    add(D3D12_MESSAGE_SEVERITY_CORRUPTION, "never reported");
    EXPECT_EQ(check(), "");
}

TEST_F(DebugLayers, MessagesJoinWithABlankLineAndAreReportedOnce) {
    setup_debug_layers(record, reacting(debug_error_action::throw_after_calls, 0));
    add(D3D12_MESSAGE_SEVERITY_WARNING, "resource state mismatch");
    add(D3D12_MESSAGE_SEVERITY_ERROR, "descriptor heap not bound");
    EXPECT_EQ(check(), "WARNING: resource state mismatch\n\nERROR: descriptor heap not bound");
    // A warning reported once does not make every later check throw.
    EXPECT_EQ(check(), "");
    add(D3D12_MESSAGE_SEVERITY_ERROR, "later");
    EXPECT_EQ(check(), "ERROR: later");
}

TEST_F(DebugLayers, TheThresholdDropsTheLeastSevereMessages) {
    // 2 keeps errors and warnings; a threshold past 3 keeps errors only.
    for (const auto& [level, expected] : {std::pair{2u, "ERROR: e\n\nWARNING: w"}, std::pair{3u, "ERROR: e"},
                                          std::pair{9u, "ERROR: e"}}) {
        make_device();
        record = {};
        record.native = device;
        queue.reset();
        ASSERT_EQ(device->QueryInterface(IID_PPV_ARGS(queue.receive())), S_OK);
        setup_debug_layers(record, reacting(debug_error_action::throw_after_calls, level));
        add(D3D12_MESSAGE_SEVERITY_ERROR, "e");
        add(D3D12_MESSAGE_SEVERITY_WARNING, "w");
        add(D3D12_MESSAGE_SEVERITY_INFO, "i");
        add(D3D12_MESSAGE_SEVERITY_MESSAGE, "m");
        EXPECT_EQ(check(), expected) << level;
    }
}

TEST_F(DebugLayers, BreakAtThresholdTwoBreaksOnWarningsAndErrorsAndNeverThrows) {
    setup_debug_layers(record, reacting(debug_error_action::break_on_message, 2));
    EXPECT_FALSE(record.info_queue);
    EXPECT_TRUE(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_ERROR));
    EXPECT_TRUE(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_WARNING));
    EXPECT_FALSE(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_INFO));
    EXPECT_FALSE(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_MESSAGE));
    EXPECT_FALSE(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_CORRUPTION));
    add(D3D12_MESSAGE_SEVERITY_ERROR, "kept, not thrown");
    EXPECT_EQ(check(), "");
}

TEST_F(DebugLayers, FailedQueriesAndReadsThrowTheFailedCallReport) {
    setup_debug_layers(record, reacting(debug_error_action::throw_after_calls, 0));
    add(D3D12_MESSAGE_SEVERITY_ERROR, "e");
    platform::inject_fault("ID3D12InfoQueue::GetMessage", E_OUTOFMEMORY);
    EXPECT_NE(check().find("Expression: device.info_queue->GetMessage(0, msg, &message_size)\nError: "),
              std::string::npos);

    // Without the debug layer the device has no info queue.
    platform::d3d12::reset_debug_layer();
    make_device();
    dx_logical_device plain;
    plain.native = device;
    const std::string report = error_of([&] { setup_debug_layers(plain, reacting(2, 0)); });
    EXPECT_NE(report.find("Expression: device.native->QueryInterface(IID_PPV_ARGS(info_queue.receive()))"),
              std::string::npos);
    EXPECT_EQ(message_of(report), "Failed to query interface\n");
}

using DescriptorHeaps = vq_gfx::dx12::testing::device_test;

TEST_F(DescriptorHeaps, TheBackendsHeapsHaveTheirSizesAndFrameBlocks) {
    const dx_descriptor_heap resources(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 262144, 131072, 4, true);
    EXPECT_EQ(resources.native()->GetDesc().NumDescriptors, 786432u);
    EXPECT_EQ(resources.native()->GetDesc().NodeMask, 1u);
    EXPECT_EQ(resources.current_frame(), 3);
    const dx_descriptor_heap samplers(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 256, 448, 4, true);
    EXPECT_EQ(samplers.native()->GetDesc().NumDescriptors, 2048u);
    const dx_descriptor_heap targets(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2048, 0, 0, false);
    EXPECT_EQ(targets.native()->GetDesc().NumDescriptors, 2048u);
    EXPECT_EQ(targets.gpu_start().ptr, 0u);
    EXPECT_EQ(targets.current_frame(), -1);

    // Every frame block gets the same offset.
    dx_descriptor_heap heap(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 8, 16, 3, true);
    EXPECT_EQ(heap.allocate_static(5), 0u);
    EXPECT_EQ(heap.allocate_static(3), 5u);
    EXPECT_EQ(heap.static_cpu_handle(5).ptr, heap.cpu_start().ptr + 5 * heap.increment());
    heap.allocate_frame_range(4);
    const auto range = heap.allocate_frame_range(2);
    EXPECT_EQ(range.offset, 4u);
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
        const std::uint64_t index = 8 + frame * 16 + 4;
        EXPECT_EQ(range.cpu[frame].ptr, heap.cpu_start().ptr + index * heap.increment());
        EXPECT_EQ(range.gpu[frame].ptr, heap.gpu_start().ptr + index * heap.increment());
    }
    EXPECT_EQ(heap.static_allocated(), 8u);
    EXPECT_EQ(heap.frame_allocated(), 6u);
}

TEST_F(DescriptorHeaps, TakingPastARegionThrowsAnErrorNamingTheHeap) {
    dx_descriptor_heap heap(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 4, 3, 2, true);
    heap.allocate_static(3);
    EXPECT_EQ(message_of(error_of([&] { heap.allocate_static(2); })),
              "The static region of the shader-visible SAMPLER heap has 1 of 4 descriptors left; 2 were asked for");
    EXPECT_EQ(heap.allocate_static(1), 3u);
    heap.allocate_frame_range(3);
    EXPECT_EQ(message_of(error_of([&] { heap.allocate_frame_range(1); })),
              "The frame blocks of the shader-visible SAMPLER heap have 0 of 3 descriptors left; 1 were asked for");

    dx_descriptor_heap static_only(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 2, 0, 0, false);
    EXPECT_NE(message_of(error_of([&] { static_only.allocate_frame_range(1); })).find("CPU-only DSV heap"),
              std::string::npos);
    EXPECT_EQ(message_of(error_of([&] {
                  dx_descriptor_heap too_many(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 1, 1, 6, true);
              })),
              "Too many frame blocks");
    platform::inject_fault("ID3D12Device::CreateDescriptorHeap", E_OUTOFMEMORY);
    EXPECT_NE(error_of([&] { dx_descriptor_heap h(device.get(), D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, 0, 0, false); })
                  .find("Expression: device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(m_descriptor_heap.receive()))"),
              std::string::npos);
}

TEST_F(DescriptorHeaps, OptionsComeFromTheDescribedAdapter) {
    platform::machine_description described;
    described.adapters[0].features.resource_binding_tier = 2;
    described.adapters[0].features.typed_uav_load_additional_formats = false;
    const platform::scoped_machine machine(described);
    make_device();
    const D3D12_FEATURE_DATA_D3D12_OPTIONS options = supported_d3d12_options(device.get());
    EXPECT_EQ(options.ResourceBindingTier, D3D12_RESOURCE_BINDING_TIER_2);
    EXPECT_FALSE(options.TypedUAVLoadAdditionalFormats);
    platform::inject_fault("ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS)", E_FAIL);
    EXPECT_NE(error_of([&] { supported_d3d12_options(device.get()); }).find("(0x80004005)"), std::string::npos);
}

}  // namespace
