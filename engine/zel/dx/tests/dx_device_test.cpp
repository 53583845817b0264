#include <gtest/gtest.h>

#include <cstring>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

platform::machine_description two_adapters(std::uint32_t second_nodes) {
    platform::machine_description d;
    d.adapters[0].name = "First";
    d.adapters[0].luid_low = 0x10;
    d.adapters.push_back(d.adapters[0]);
    d.adapters[1].name = "Second";
    d.adapters[1].luid_low = 0x20;
    d.adapters[1].luid_high = 1;
    d.adapters[1].node_count = second_nodes;
    return d;
}

std::vector<std::string> created_on(const std::vector<std::string>& trace) {
    std::vector<std::string> devices;
    for (const auto& line : trace)
        if (line.rfind("D3D12CreateDevice(", 0) == 0) devices.push_back(line);
    return devices;
}

TEST(DxDevice, IsCreatedOnTheAdapterChosenByLuidWithTheNodesItCanUse) {
    struct node_case {
        std::uint32_t exposed;
        std::int32_t max_gpu_count;
        std::int32_t expected;
    };
    for (const node_case& c : {node_case{1, 0, 1}, node_case{1, 2, 1}, node_case{2, 1, 1}, node_case{2, 2, 2},
                               node_case{2, 4, 2}, node_case{5, 4, 4}}) {
        platform::scoped_machine machine(two_adapters(c.exposed));
        platform::d3d12::scoped_call_trace trace;
        const auto adapters = enumerate_adapters();
        const auto chosen = choose_rendering_adapter(adapters.adapters, adapters.warp, (1ll << 32) | 0x20, false);
        dx_device_creation_parameters p;
        p.adapter = chosen.get();
        p.max_gpu_count = c.max_gpu_count;
        zel::globals globals;
        dx_device device(globals, p);
        EXPECT_EQ(device.afr().node_count, c.expected) << c.exposed << " nodes, " << c.max_gpu_count << " asked";
        EXPECT_EQ(device.all_nodes_mask(), (1u << c.expected) - 1);
        EXPECT_EQ(created_on(platform::d3d12::call_trace()), std::vector<std::string>{"D3D12CreateDevice(Second)"});
        for (std::int32_t i = 0; i < c.expected; ++i) EXPECT_NE(device.resource_heap().native(i), nullptr);
    }
}

TEST(DxDevice, AdapterChoiceTakesTheFirstTheLuidOrTheSoftwareAdapter) {
    platform::scoped_machine machine(two_adapters(1));
    const auto adapters = enumerate_adapters();
    EXPECT_EQ(choose_rendering_adapter(adapters.adapters, adapters.warp, 0, false)->name(), "First");
    EXPECT_EQ(adapter_luid(*adapters.adapters[1]), (1ll << 32) | 0x20);
    const auto warp = choose_rendering_adapter(adapters.adapters, adapters.warp, 0x10, true);
    EXPECT_EQ(warp->description().Flags, DXGI_ADAPTER_FLAG_SOFTWARE);
    try {
        choose_rendering_adapter(adapters.adapters, adapters.warp, 12345, false);
        FAIL() << "unknown LUID accepted";
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_NE(std::string(e.what()).find("No DXGI adapter with given luid found: 12345"), std::string::npos);
    }

    platform::d3d12::scoped_call_trace trace;
    dx_device_creation_parameters p;
    p.adapter = warp.get();
    zel::globals globals;
    dx_device device(globals, p);
    EXPECT_EQ(created_on(platform::d3d12::call_trace()),
              std::vector<std::string>{"D3D12CreateDevice(Software Rasterizer Adapter)"});
}

TEST(DxDevice, RefusesFrameCountsBelowOneAndMoreThanFourNodesBeforeUsingThem) {
    platform::scoped_machine machine(machine_with_nodes(5));
    const auto adapters = enumerate_adapters();
    for (std::int32_t frames : {0, -1}) {
        platform::d3d12::scoped_call_trace trace;
        dx_device_creation_parameters p;
        p.adapter = adapters.adapters.front().get();
        p.max_frames_in_flight = frames;
        p.enable_progress_tracking = true;
        zel::globals globals;
        try {
            dx_device device(globals, p);
            FAIL() << frames << " frames accepted";
        } catch (const graphics_error& e) {
            EXPECT_NE(std::string(e.what()).find("max_frames_in_flight must be at least 1."), std::string::npos);
        }
        EXPECT_TRUE(platform::d3d12::call_trace().empty());
    }

    dx_device_creation_parameters p;
    p.adapter = adapters.adapters.front().get();
    p.max_gpu_count = 8;
    zel::globals globals;
    try {
        dx_device device(globals, p);
        FAIL() << "five nodes accepted";
    } catch (const graphics_error& e) {
        EXPECT_NE(std::string(e.what()).find("Expression: node_count <= max_node_count"), std::string::npos);
    }
}

TEST(DxDevice, ConstructionMakesItsObjectsInOrder) {
    platform::d3d12::reset_debug_layer();
    platform::scoped_machine machine(machine_with_nodes(1));
    const auto adapters = enumerate_adapters();
    platform::d3d12::scoped_call_trace trace;
    dx_device_creation_parameters p;
    p.adapter = adapters.adapters.front().get();
    p.enable_debug_layer = true;
    p.enable_gpu_based_validation = true;
    p.enable_progress_tracking = true;
    zel::globals globals;
    {
        dx_device device(globals, p);
        const std::vector<std::string> expected = {
            "D3D12GetDebugInterface",
            "ID3D12Debug::EnableDebugLayer",
            "ID3D12Debug1::SetEnableGPUBasedValidation(1)",
            "D3D12CreateDevice(Headless Graphics Adapter)",
            "ID3D12Device::QueryInterface(ID3D12InfoQueue)",
            "ID3D12InfoQueue::SetBreakOnSeverity(1, 1)",
            "ID3D12InfoQueue::SetBreakOnSeverity(0, 1)",
            "ID3D12InfoQueue::SetBreakOnSeverity(2, 1)",
            "ID3D12InfoQueue::PushStorageFilter(1 severities, 3 identifiers denied)",
            "ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS)",
            "ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS)",
            "ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE)",
            "ID3D12Device::CreateCommandQueue(type 0, priority 0, node mask 1)",
            "ID3D12Device::CreateDescriptorHeap(CBV_SRV_UAV, 131072, shader-visible, node mask 1)",
            "ID3D12Device::CreateDescriptorHeap(RTV, 2048, not shader-visible, node mask 1)",
            "ID3D12Device::CreateDescriptorHeap(DSV, 1024, not shader-visible, node mask 1)",
            "ID3D12Device::CreateDescriptorHeap(SAMPLER, 1024, shader-visible, node mask 1)",
            "ID3D12Device::CreateDescriptorHeap(CBV_SRV_UAV, 32768, not shader-visible, node mask 1)",
            "ID3D12Device::CreateCommandQueue(type 0, priority 0, node mask 1)",
            "ID3D12Device::CreateCommandAllocator(type 0)",
            "ID3D12Device::CreateCommandList(node mask 1, type 0)",
            "ID3D12Device::CreateCommittedResource(type 2, flags 0, state 2755, 100663296 bytes, node mask 1)",
            "D3D12SerializeRootSignature(0 parameters, flags 1)",
            "ID3D12Device::CreateRootSignature(node mask 1, 0 parameters, flags 1)",
            "ID3D12Device::CreateCommittedResource(type 3, flags 0, state 1024, 1024 bytes, node mask 1)",
        };
        EXPECT_EQ(platform::d3d12::call_trace(), expected);
        EXPECT_EQ(platform::d3d12::decode(device.empty_root_signature()).node_mask, 1u);
    }
    platform::d3d12::reset_debug_layer();
}

TEST(DxDevice, TheInfoQueueBreaksOnWarningsOnlyWithOneNodeAndOnlyWhenSetUp) {
    struct queue_case {
        std::uint32_t nodes;
        bool skip_setup;
        BOOL on_error, on_warning;
    };
    for (const queue_case& c : {queue_case{1, false, TRUE, TRUE}, queue_case{2, false, TRUE, FALSE},
                                queue_case{1, true, FALSE, FALSE}}) {
        platform::d3d12::reset_debug_layer();
        platform::scoped_machine machine(machine_with_nodes(c.nodes));
        const auto adapters = enumerate_adapters();
        dx_device_creation_parameters p;
        p.adapter = adapters.adapters.front().get();
        p.max_gpu_count = 2;
        p.enable_debug_layer = true;
        p.skip_info_queue_setup = c.skip_setup;
        zel::globals globals;
        dx_device device(globals, p);
        zel::com_ptr<ID3D12InfoQueue> queue;
        ASSERT_EQ(device.native()->QueryInterface(IID_PPV_ARGS(queue.receive())), S_OK);
        EXPECT_EQ(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_ERROR), c.on_error) << c.nodes;
        EXPECT_EQ(queue->GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_WARNING), c.on_warning) << c.nodes;
        queue->AddMessage(0, D3D12_MESSAGE_SEVERITY_ERROR, 820, "noisy");
        EXPECT_EQ(queue->GetNumStoredMessages(), c.skip_setup ? 1u : 0u);
    }
    platform::d3d12::reset_debug_layer();
}

TEST(DxDevice, PresentingMovesToTheNextNodeAndTheProgressRing) {
    device_fixture two(2, true, true);
    dx_device& device = *two.device;
    std::vector<std::int32_t> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(device.afr().current_node);
        device.begin_present();
        device.end_present();
    }
    EXPECT_EQ(nodes, (std::vector<std::int32_t>{0, 1, 0}));

    // Frame slot 1 now (three presents over a ring of two).
    const std::uint32_t first = device.progress_marker("shadows (begin)");
    const std::uint32_t second = device.progress_marker("lighting (begin)");
    EXPECT_EQ(first, 1u << 16);
    EXPECT_EQ(second, (1u << 16) | 1u);
    std::memcpy(device.progress_mapping().data.afr_data(1), &second, sizeof second);
    EXPECT_EQ(device.gpu_crash_report(), "GPU crash after \nlighting (begin)");
    device.end_present();
    device.end_present();  // back to slot 1, whose labels are cleared
    EXPECT_EQ(device.gpu_crash_report(), "GPU crash point unknown, the last progress marker is no longer recorded");

    device_fixture untracked(1);
    EXPECT_EQ(untracked.device->progress_marker("x"), 0u);
    EXPECT_EQ(untracked.device->gpu_crash_report(), "GPU crash point unknown, progress tracking not enabled");
}

TEST(DxDevice, SettingsFillTheCreationRecord) {
    zel::ui::workload_settings settings;
    settings.workload_name = "tolvi_demo";
    settings.max_frames_in_flight = 3;
    settings.max_gpu_count = 2;
    settings.data_folder = "/data";
    settings.enable_graphics_api_debug_layer = true;
    settings.disable_command_submission = true;
    platform::scoped_machine machine(machine_with_nodes(1));
    const auto adapters = enumerate_adapters();
    auto p = device_creation_parameters(settings, *adapters.adapters.front(), nullptr, "dumps");
    EXPECT_EQ(p.max_frames_in_flight, 6);
    EXPECT_EQ(p.adapter, adapters.adapters.front().get());
    EXPECT_EQ(p.minimum_feature_level, D3D_FEATURE_LEVEL_12_0);
    EXPECT_EQ(p.cache_folder, "/data");
    EXPECT_EQ(p.shader_dump_folder, "");
    EXPECT_TRUE(p.skip_info_queue_setup);
    EXPECT_TRUE(p.enable_debug_layer);
    EXPECT_TRUE(p.disable_command_submission);
    EXPECT_FALSE(p.enable_progress_tracking);
    settings.workload_name = "tolvi";
    settings.enable_debug_logging = true;
    p = device_creation_parameters(settings, *adapters.adapters.front(), nullptr, "dumps");
    EXPECT_EQ(p.max_frames_in_flight, 3);
    EXPECT_EQ(p.shader_dump_folder, "dumps");
}

TEST(DxDevice, ConcurrencyToolsWithOneThreadTurnDeferredCreationOff) {
    platform::scoped_machine machine(machine_with_nodes(1));
    const auto adapters = enumerate_adapters();
    dx_device_creation_parameters p;
    p.adapter = adapters.adapters.front().get();
    p.enable_multi_threaded_creation = true;
    zel::globals globals;
    dx_device device(globals, p);
    EXPECT_FALSE(device.wait_for_deferred_creation());
    auto two = std::make_unique<concurrency_tools>(2);
    device.set_concurrency_tools(&two);
    EXPECT_TRUE(device.multi_threaded_creation());
    EXPECT_FALSE(device.wait_for_deferred_creation());
    auto one = std::make_unique<concurrency_tools>(1);
    device.set_concurrency_tools(&one);
    EXPECT_FALSE(device.multi_threaded_creation());
}

}  // namespace

// Steps after the upload buffers exist: a failure there must give back the
// upload buffers before the memory statistics they report to (the address
// sanitizer run sees the difference).
TEST(DxDevice, AFailureLateInConstructionReleasesInOrder) {
    for (const char* call : {"D3D12SerializeRootSignature", "ID3D12Device::CreateRootSignature"}) {
        for (std::uint32_t nodes : {1u, 2u}) {
            platform::scoped_machine machine(machine_with_nodes(nodes));
            const auto adapters = enumerate_adapters();
            platform::scoped_faults faults;
            platform::inject_fault(call, E_OUTOFMEMORY, 1);
            dx_device_creation_parameters p;
            p.adapter = adapters.adapters.front().get();
            p.max_gpu_count = 4;
            zel::globals globals;
            EXPECT_ANY_THROW(dx_device(globals, p)) << call << " on " << nodes << " nodes";
        }
    }
}
